/*
 * Adds a typed printable character to the end of the search window's query and reports whether the
 * key was used.
 */
#include "search/TypingToSearch.h"

#include <QKeyEvent>

#include "search/frmSearch.h"

namespace TypingToSearch {

bool forward(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const QString text = event->text();
    // Enter (13), Tab (9) and Delete (127) can carry text too.
    if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127 || mods)
        return false;
    frmSearch *s = frmSearch::instance();
    if (!s)
        return false;
    frmSearch::ShowSearch();
    if (s->txtSearch) {
        s->txtSearch->setCursorPosition(int(s->txtSearch->text().size()));
        s->txtSearch->insert(text);
    }
    return true;
}

} // namespace TypingToSearch
