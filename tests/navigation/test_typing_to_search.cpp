// Typing in the info window goes on in the search window's query box, letter after letter.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "ProgramState.h"
#include "TestHome.h"
#include "clsOptions.h"
#include "frmMain.h"
#include "frmSearch.h"

TEST(TypingToSearch, LettersAfterTheFirstReachTheQueryBox)
{
    TestHome home;
    ModStaticOptions::Release();
    ProgramState::instance().reset();
    ProgramState::instance().oDB = ModStaticOptions::GetOptions().DB();
    QPointer<frmMain> w = new frmMain();
    w->resize(900, 600);
    ASSERT_TRUE(w->load());
    w->tvCats->setFocus();
    QKeyEvent first(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("д"));
    QCoreApplication::sendEvent(w->tvCats, &first);
    frmSearch *s = frmSearch::instance();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->isVisible());
    // The next keys go to where the search window put the focus.
    EXPECT_EQ(s->focusWidget(), s->txtSearch);
    QWidget *target = s->focusWidget() ? s->focusWidget() : s;
    for (const QString &letter : {QStringLiteral("а"), QStringLiteral("н")}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, letter);
        QCoreApplication::sendEvent(target, &key);
    }
    EXPECT_TRUE(s->txtSearch->text().endsWith(QStringLiteral("дан")));
    s->bGoClose = true;
    s->unload();
    delete w.data();
    QCoreApplication::processEvents();
    ProgramState::instance().reset();
    ModStaticOptions::Release();
}
