/*
 * Opens a separate history window per call, trims old entries from the user database in
 * beforeFill, and reads the groups from the user and main databases together.
 */
#include "navigation/frmOtvarqniDokumenti.h"

#include <QPointer>

#include "core/Clock.h"
#include "core/ProgramState.h"
#include "core/SettingKeys.h"
#include "core/clsOptions.h"
#include "viewer/frmDocument.h"

frmOtvarqniDokumenti::frmOtvarqniDokumenti()
    : DocumentListWindow(QStringLiteral("frmOtvarqniDokumenti"), QStringLiteral("Отваряни документи"))
{
}

frmOtvarqniDokumenti *frmOtvarqniDokumenti::showHistory()
{
    auto *w = new frmOtvarqniDokumenti;
    QPointer<frmOtvarqniDokumenti> guard(w);
    // Loading can fail or destroy the window; the caller then gets null instead of a dangling
    // pointer.
    if (!w->load() || !guard)
        return nullptr;
    w->showForm();
    w->focusForm();
    return w;
}

void frmOtvarqniDokumenti::beforeFill()
{
    const QString caption = Texts::Get(QString::fromLatin1(SettingKey::TXT_OPENED_DOCS_TITLE));
    // An empty configured text leaves the caption given in the constructor.
    if (!caption.isEmpty())
        setWindowTitle(caption);
    // Older than a month before the date in force: under an as-of date nothing recent goes.
    if (cDB *user = ProgramState::userDb())
        OpenedDocuments::prune(*user, ProgramState::instance().todDate, Clock::today());
}

QList<ListGroup> frmOtvarqniDokumenti::readGroups(bool &ok)
{
    cDB *user = ProgramState::userDb();
    cDB *main = ProgramState::mainDb();
    ok = false;
    // Both databases are needed; if either is absent, ok stays false and the list is empty.
    if (!user || !main)
        return {};
    return OpenedDocuments::read(*user, *main, &ok);
}
