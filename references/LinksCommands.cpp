/*
 * Turns a document key into an open comparison, history or reference window. Each of the four
 * functions ending in For checks the key, looks in FormRegistry for a window it can use again,
 * creates one if there is none, sets its version and Tag, and hands it to showLoaded. The
 * functions without an argument pass on the active document's key. No state is kept here: what
 * counts as already open is read from the registered windows' own fields.
 */
#include "references/LinksCommands.h"

#include <QPointer>

#include "library/DocLookups.h"
#include "library/DocumentKey.h"
#include "platform/MainWindow.h"
#include "library/ReferenceQueries.h"
#include "platform/VForm.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "references/frmDocVersions.h"
#include "references/frmDocVersionsComp.h"
#include "references/frmPrepratki.h"
#include "references/frmToPrepratki.h"
#include "platform/modMsgBox.h"

namespace LinksCommands {

namespace {

std::optional<int32_t> versionOf(const QString &key)
{
    if (!isVersionKey(key))
        return std::nullopt;
    return ReferenceQueries::keyNumber(key);
}

template <class W>
W *findByVersion(const QString &className, int32_t dvi)
{
    for (VForm *f : FormRegistry::byClass(className))
        if (auto *w = qobject_cast<W *>(f); w && w->dvi == dvi)
            return w;
    return nullptr;
}

// Loads a new window (a failed load has unloaded it: null, and the user is told that the
// version is not in the base), then shows it with the focus.
template <class W>
W *showLoaded(W *w, bool fresh)
{
    // Follows the window's life while load(), showForm() and focusForm() run: if it is deleted on
    // the way, the guard turns null and so does the result.
    QPointer<W> guard(w);
    if (fresh && !w->load()) {
        modMsgBox::MessageBox(DocumentKey::NotFoundText(), modMsgBox::vbOKOnly | modMsgBox::vbExclamation,
                              QStringLiteral("Грешка"));
        return nullptr;
    }
    if (!guard)
        return nullptr;
    w->showForm(false);
    w->focusForm();
    return guard;
}

} // namespace

QString activeDocumentKey()
{
    MainWindowApi *main = MainWindow::get();
    VForm *doc = main ? main->activeDocument() : nullptr;
    return doc ? doc->Tag : QString();
}

bool isVersionKey(const QString &key)
{
    // "V12" passes, "T12" fails on the letter and "V0" on the number. The empty key of a missing
    // active document fails too, which is how the commands then do nothing.
    const auto id = ReferenceQueries::keyNumber(key);
    return key.startsWith(u'V') && id && *id > 0;
}

// Windows are matched by act, not by version, so two versions of one act share a comparison
// window.
frmDocVersionsComp *openComparisonFor(const QString &docKey)
{
    const auto dvi = versionOf(docKey);
    if (!dvi)
        return nullptr;
    cDB *db = ModStaticOptions::GetOptions().DB();
    // Without a database act stays empty. The loop then matches nothing, not even a window whose
    // own dti is empty, and a new window is made.
    const QString act = db ? DocLookups::GetDocTitidByVerid(*db, *dvi) : QString();
    frmDocVersionsComp *w = nullptr;
    for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocVersionsComp")))
        if (auto *c = qobject_cast<frmDocVersionsComp *>(f); c && !act.isEmpty() && c->dti == act) {
            w = c;
            break;
        }
    const bool fresh = !w;
    if (fresh)
        w = new frmDocVersionsComp();
    // Both ids are set before forceCboReload() or load() runs, so that a reused window is refilled
    // for the new version.
    w->Rdvi = *dvi;
    w->Ldvi = 0;
    if (!fresh)
        w->forceCboReload();
    w->Tag = docKey;
    return showLoaded(w, fresh);
}

frmDocVersions *openHistoryFor(const QString &docKey)
{
    const auto dvi = versionOf(docKey);
    if (!dvi)
        return nullptr;
    // The search is by Tag, so a window found here already belongs to this key and its dvi is left
    // as it is.
    auto *w = qobject_cast<frmDocVersions *>(FormRegistry::findByTag(QStringLiteral("frmDocVersions"), docKey));
    const bool fresh = !w;
    if (fresh) {
        w = new frmDocVersions();
        w->dvi = *dvi;
    }
    w->Tag = docKey;
    return showLoaded(w, fresh);
}

frmPrepratki *openReferencesFromFor(const QString &docKey)
{
    const auto dvi = versionOf(docKey);
    if (!dvi)
        return nullptr;
    auto *w = findByVersion<frmPrepratki>(QStringLiteral("frmPrepratki"), *dvi);
    const bool fresh = !w;
    if (fresh) {
        w = new frmPrepratki();
        // Must be set before showLoaded() calls load(); findByVersion() also reads it when the
        // same version is asked for again.
        w->dvi = *dvi;
    }
    w->Tag = docKey;
    return showLoaded(w, fresh);
}

frmToPrepratki *openReferencesToFor(const QString &docKey)
{
    const auto dvi = versionOf(docKey);
    if (!dvi)
        return nullptr;
    auto *w = findByVersion<frmToPrepratki>(QStringLiteral("frmToPrepratki"), *dvi);
    const bool fresh = !w;
    if (fresh) {
        w = new frmToPrepratki();
        w->dvi = *dvi;
    }
    w->Tag = docKey;
    return showLoaded(w, fresh);
}

frmDocVersionsComp *openComparison()
{
    return openComparisonFor(activeDocumentKey());
}

frmDocVersions *openHistory()
{
    return openHistoryFor(activeDocumentKey());
}

frmPrepratki *openReferencesFrom()
{
    return openReferencesFromFor(activeDocumentKey());
}

frmToPrepratki *openReferencesTo()
{
    return openReferencesToFor(activeDocumentKey());
}

} // namespace LinksCommands
