#pragma once

// Find in page, step by step: the state behind the find window, over the text ranges of a
// browser's page. Each step searches from the last hit to the end of the page (down) or to its
// start (up), selects the hit and scrolls it into view; there is no wrap-around. The first
// step, and a step after a miss, searches from where the range stands without leaving out
// any characters, so a hit at the very start or end of the page is found.

#include <QPointer>
#include <QString>

#include "platform/HtmlView.h"

class PageFind {
public:
    enum Direction { Up, Down };

    // The page to search; the range covers the whole body again.
    void setDocument(HtmlDocument *document);
    HtmlDocument *document() const { return m_document; }

    // One step; true on a hit, which is then selected in the page.
    bool step(const QString &text, Direction direction, bool wholeWord, bool matchCase);

    // The last step found the text.
    bool found() const { return m_found; }
    // The text of the last hit ("" before one).
    QString lastHit() const { return m_lastHit; }
    // The range: the last hit, or where the last miss left it.
    HtmlTextRange range() const { return m_range; }
    // Selects the last hit again (the find window becoming active).
    void reselect() const;

private:
    QPointer<HtmlDocument> m_document;
    HtmlTextRange m_range;
    HtmlTextRange m_body;
    bool m_found = false;   // the range covers a hit
    QString m_lastHit;
};
