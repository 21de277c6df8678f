// The help page opened at an anchor shows that part, after its font marker was filled in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>

#include "platform/HtmlView.h"
#include "core/ProgramState.h"
#include "tests/common/TestHome.h"
#include "core/clsOptions.h"
#include "navigation/frmMain.h"

TEST(HelpAnchor, HowToUpdateOpensTheHelpAtItsPart)
{
    TestHome home;
    ModStaticOptions::Release();
    ProgramState::instance().reset();
    ProgramState::instance().oDB = ModStaticOptions::GetOptions().DB();
    QPointer<frmMain> w = new frmMain();
    w->resize(900, 500);
    ASSERT_TRUE(w->load());
    w->show();
    QCoreApplication::processEvents();
    QScrollBar *bar = w->wbInfo->verticalScrollBar();

    w->webGO(QStringLiteral("help.htm"), QStringLiteral("help"));
    EXPECT_EQ(bar->value(), 0);
    ASSERT_GT(bar->maximum(), 0) << "the help page must be longer than the window for this test";

    w->webGO(QStringLiteral("info.htm"), QStringLiteral("info"));
    w->webGO(QStringLiteral("help.htm#manual"), QStringLiteral("help"));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // The part on updates lies in the second half of the page.
    EXPECT_GT(bar->value(), bar->maximum() / 2);
    EXPECT_TRUE(w->wbInfo->Document()->bodyInnerHTML().contains(QStringLiteral("name=\"manual\"")));

    delete w.data();
    QCoreApplication::processEvents();
    ProgramState::instance().reset();
    ModStaticOptions::Release();
}
