/*
 * Carries out menu and toolbar commands by passing each to the window or helper that does the
 * work. Document commands act on the frmDocument the caller hands in, while others reach a shared
 * window or take the database from ProgramState. Where events can run in the middle of a command,
 * a QPointer tells whether the window still exists before it is used again.
 */
#include "shell/Commands.h"

#include <QCoreApplication>
#include <QPointer>

#include "platform/HtmlView.h"
#include "shell/PreferencesAndHelp.h"
#include "core/ProgramState.h"
#include "core/SettingKeys.h"
#include "platform/WBCustomizer.h"
#include "core/clsOptions.h"
#include "shell/frmAbout.h"
#include "search/frmAbrev.h"
#include "search/frmDVView.h"
#include "search/frmDictionary.h"
#include "viewer/frmDocument.h"
#include "shell/frmMDIForm.h"
#include "navigation/frmLichnaPapka.h"
#include "navigation/frmMain.h"
#include "navigation/frmNewStuff.h"
#include "navigation/frmOtvarqniDokumenti.h"
#include "search/frmSearch.h"
#include "updates/frmUpdatesFromFile.h"
#include "updates/frmUpdatesFromInet.h"
#include "platform/modMsgBox.h"

namespace Commands {

namespace {

// Read anew at each call and may be null; the commands that need the database then open nothing.
cDB *mainDb()
{
    return ProgramState::instance().oDB;
}

// Loads info.htm into the info window again, or does nothing when there is no such window.
void reloadStartPage()
{
    if (frmMain *info = frmMain::instance())
        info->webGO(QStringLiteral("info.htm"), QStringLiteral("info"));
}

} // namespace

// --- File --------------------------------------------------------------------

void fileUpdates(frmMDIForm &mdi)
{
    QPointer<frmUpdatesFromFile> dialog = new frmUpdatesFromFile;
    dialog->ShowMe(&mdi);
    // The dialog may already be deleted when ShowMe returns; the QPointer is then null and unload
    // is skipped.
    if (dialog)
        dialog->unload();
}

void internetUpdates(frmMDIForm &mdi)
{
    QPointer<frmUpdatesFromInet> dialog = new frmUpdatesFromInet;
    dialog->ShowDialog(&mdi);
    if (dialog)
        dialog->unload();
    // Runs whether or not the dialog outlived ShowDialog, so the start page is loaded again even
    // after a cancelled update.
    reloadStartPage();
}

void supportSite()
{
    PreferencesAndHelp::GoToSupportSite();
}

void saveAs(frmDocument &doc)
{
    doc.showSaveAs();
}

void openInWord(frmDocument &doc)
{
    QPointer<frmDocument> self(&doc);
    // Handles waiting events first. One of them may delete the document, so self is tested
    // afterwards and doc is not touched again; the info window is also looked up only after this.
    QCoreApplication::processEvents();
    frmMain *info = frmMain::instance();
    if (self && info)
        info->openInWord(self->WebBrowser1);
}

void pageSetup(frmDocument &doc)
{
    QPointer<frmDocument> self(&doc);
    QCoreApplication::processEvents();
    // Both the document and its customizer must exist after the events have run, otherwise no page
    // setup appears.
    if (self && self->wbCustomizer)
        self->wbCustomizer->ShowPageSetup();
}

void printPreview(frmDocument &doc)
{
    doc.mnuPreview();
}

void print(frmDocument &doc)
{
    doc.mnuPrint();
}

void openedDocuments()
{
    frmOtvarqniDokumenti::showHistory();
}

// --- Document ----------------------------------------------------------------

void globalSearch()
{
    frmSearch::ShowSearch();
}

void findInDocument(frmMDIForm &, frmDocument &doc)
{
    doc.callLocalFind();
}

void abbreviations()
{
    if (cDB *db = mainDb())
        frmAbrev::ShowMe(*db);
}

void notes(frmDocument &doc)
{
    doc.showRemarks();
}

// --- Extras ------------------------------------------------------------------

void newDocuments()
{
    frmNewStuff::showNewStuff();
}

void stateGazette()
{
    if (cDB *db = mainDb())
        frmDVView::ShowMe(*db);
}

void personalFolder()
{
    frmLichnaPapka::showPersonalFolder();
}

void addCase()
{
    frmLichnaPapka::addCaseAndShow(QString());
}

void asOfDate(frmMDIForm &mdi)
{
    mdi.showAsOfDialog();
}

void deadlines(frmMDIForm &mdi)
{
    mdi.showCalendar();
}

void dictionary()
{
    if (cDB *db = mainDb())
        frmDictionary::ShowMe(*db);
}

// --- Preferences -------------------------------------------------------------

void fontSettings(frmMDIForm &mdi)
{
    PreferencesAndHelp::FontSettings(&mdi);
}

// --- Help --------------------------------------------------------------------

void help()
{
    frmMain *info = frmMain::instance();
    if (!info)
        return;
    // webGO may end with the window gone, so focus is given only if the pointer still holds.
    QPointer<frmMain> self(info);
    info->webGO(QStringLiteral("help.htm"), QStringLiteral("help"));
    if (self)
        self->focusForm();
}

void installPdfReader()
{
    PreferencesAndHelp::InstallPdfReader();
}

void about()
{
    frmAbout::ShowAbout();
}

} // namespace Commands
