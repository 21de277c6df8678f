/*
 * Registers a factory that makes a new frmMain at each call, then plugs in the deadline question.
 */
#include "shell/ProgramWiring.h"

#include "shell/DeadlineReminder.h"
#include "shell/frmMDIForm.h"
#include "navigation/frmMain.h"

namespace ProgramWiring {

void install()
{
    frmMDIForm::setInfoWindowFactory([]() -> VForm * { return new frmMain(); });
    DeadlineReminder::install();
}

} // namespace ProgramWiring
