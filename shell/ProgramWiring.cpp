#include "shell/ProgramWiring.h"

#include "shell/DeadlineReminder.h"
#include "navigation/DocumentOpener.h"
#include "navigation/InfoLinkHandler.h"
#include "shell/frmMDIForm.h"
#include "navigation/frmMain.h"

namespace ProgramWiring {

void install()
{
    frmMDIForm::setInfoWindowFactory([]() -> VForm * { return new frmMain(); });
    DocumentOpener::install();
    DeadlineReminder::install();
    // Ctrl+F in the info window opens the one find window, as in a document.
    frmMain::setFindHook([](HtmlView *view) {
        if (frmMDIForm *mdi = frmMDIForm::instance())
            mdi->showFindInDocument(view);
    });
    // The start page's update links are the File menu's commands.
    InfoLinkHandler::hooks().FileUpdates = [] {
        if (frmMDIForm *mdi = frmMDIForm::instance())
            mdi->mnuFile_Click(0);
    };
    InfoLinkHandler::hooks().InternetUpdates = [] {
        if (frmMDIForm *mdi = frmMDIForm::instance())
            mdi->mnuFile_Click(1);
    };
    // The automatic update at start-up: frmMDIForm::AutomaticInternetUpdates.
}

} // namespace ProgramWiring
