/*
 * Moves one range through the body of a page from hit to hit. setDocument has to come first; each
 * step then sets the range to the part still to be searched and lets the search narrow it to a
 * hit.
 */
#include "viewer/PageFind.h"

void PageFind::setDocument(HtmlDocument *document)
{
    m_document = document;
    m_found = false;
    m_lastHit.clear();
    m_range = document && document->hasBody() ? document->createTextRange() : HtmlTextRange();
    m_body = m_range.duplicate();
}

bool PageFind::step(const QString &text, Direction direction, bool wholeWord, bool matchCase)
{
    if (text.isEmpty() || !m_document || m_range.isNull())
        return false;
    // From the last hit on: past it, to the end or the start of the page.
    const int hitLength = m_found ? m_range.end() - m_range.start() : 0;
    if (direction == Up) {
        // With a hit at 40 to 45 the end moves back to 40 and the start to that of the body, so
        // the same hit is not found again.
        m_range.moveEnd(QStringLiteral("character"), -hitLength);
        m_range.setEndPoint(QStringLiteral("StartToStart"), m_body);
    } else {
        m_range.moveStart(QStringLiteral("character"), hitLength);
        m_range.setEndPoint(QStringLiteral("EndToEnd"), m_body);
    }
    const int flags = (wholeWord ? HtmlTextRange::MatchWholeWord : 0) | (matchCase ? HtmlTextRange::MatchCase : 0);
    // The distance covers the whole range; its sign gives the direction.
    const int count = m_range.end() - m_range.start();
    m_found = m_range.findText(text, direction == Up ? -count : count, flags);
    if (m_found) {
        m_lastHit = text;
        m_range.select();
    }
    return m_found;
}

void PageFind::reselect() const
{
    if (m_found && !m_range.isNull())
        m_range.select();
}
