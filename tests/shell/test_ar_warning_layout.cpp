// The PDF-form warning shows its whole check box text beside its two buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "tests/shell/ShellFixture.h"
#include "platform/frmARWarning.h"

TEST(ArWarningLayout, CheckBoxAndButtonsFitAtTheUserFont)
{
    ShellHome home;
    auto *dlg = new frmCheckDialog;
    ASSERT_TRUE(dlg->load());
    dlg->showForm(false);
    QCoreApplication::processEvents();
    EXPECT_GE(dlg->width(), 402);
    EXPECT_GE(dlg->height(), 184);
    // Nothing is cut: every control gets at least the room it asks for.
    EXPECT_GE(dlg->chkDontShow->width(), dlg->chkDontShow->sizeHint().width());
    EXPECT_GE(dlg->CancelButton->width(), dlg->CancelButton->minimumSizeHint().width());
    EXPECT_GE(dlg->OKButton->width(), dlg->OKButton->minimumSizeHint().width());
    EXPECT_LE(dlg->chkDontShow->geometry().right(), dlg->CancelButton->geometry().left());
    dlg->unload();
    QCoreApplication::processEvents();
}
