/*
 * Shows the new documents in one shared window: a live one is refilled, otherwise one is created
 * and loaded, and either is then brought to the front.
 */
#include "navigation/frmNewStuff.h"

#include "core/ProgramState.h"

#include <QPointer>

#include "core/Clock.h"
#include "viewer/frmDocument.h"

namespace {
QPointer<frmNewStuff> &theWindow()
{
    static QPointer<frmNewStuff> w;
    return w;
}
} // namespace

frmNewStuff::frmNewStuff() : DocumentListWindow(QStringLiteral("frmNewStuff"), QStringLiteral("Нови документи"))
{
    theWindow() = this;
}

frmNewStuff *frmNewStuff::instance()
{
    frmNewStuff *w = theWindow().data();
    // A window marked as gone may still exist as an object; treating it as absent makes
    // showNewStuff create another.
    return w && !w->property("vformGone").toBool() ? w : nullptr;
}

void frmNewStuff::showNewStuff()
{
    frmNewStuff *w = instance();
    if (w) {
        w->fill();
    } else {
        w = new frmNewStuff;
        QPointer<frmNewStuff> guard(w);
        // Loading can destroy the window, so the guard is tested before w is used again.
        if (!w->load() || !guard)
            return;
    }
    w->showForm();
    w->focusForm();
}

QList<ListGroup> frmNewStuff::readGroups(bool &ok)
{
    cDB *db = ProgramState::mainDb();
    // Stays false without a database, which tells failure from an empty list.
    ok = false;
    if (!db)
        return {};
    // Today is the real day, not the as-of date.
    return NewDocuments::read(*db, Clock::today(), &ok);
}
