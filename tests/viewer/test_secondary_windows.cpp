/*
 * Opens the version list window and the comparison window over the demo library and checks which
 * versions their lists offer. The fixture clears the shared options and program state around each
 * test, because the as-of date lives in that state and would carry over. Each test sets the ids on
 * a window, calls load() and reads the ids back through listed().
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>

#include "ProgramState.h"
#include "TestHome.h"
#include "clsOptions.h"
#include "frmDocVersions.h"
#include "frmDocVersionsComp.h"

namespace {

class SecondaryWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModStaticOptions::Release();
        ProgramState::instance().reset();
    }
    void TearDown() override
    {
        // Windows are unloaded while the program state is still in place. Deferred deletions wait
        // for an event loop that does not run here, so they are sent by hand before the reset.
        for (VForm *w : FormRegistry::snapshot())
            w->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramState::instance().reset();
        ModStaticOptions::Release();
    }
    TestHome home{TestHome::Demo};
};

QList<int> listed(const QListWidget *list)
{
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->data(Qt::UserRole).toInt());
    return out;
}

QList<int> listed(const QComboBox *combo)
{
    QList<int> out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemData(i).toInt());
    return out;
}

TEST_F(SecondaryWindowsTest, VersionsNewestFirstWithinTheAsOfDate)
{
    auto *all = new frmDocVersions();
    all->dvi = 1002;
    all->Tag = QStringLiteral("V1002");
    ASSERT_TRUE(all->load());
    EXPECT_EQ(all->dti, QStringLiteral("1"));
    EXPECT_EQ(listed(all->lstVersions), QList<int>({1003, 1002, 1001}));

    ProgramState::instance().setAsOfDate(QDate(2025, 1, 1));
    auto *asOf = new frmDocVersions();
    asOf->dvi = 1002;
    ASSERT_TRUE(asOf->load());
    EXPECT_EQ(listed(asOf->lstVersions), QList<int>({1001}));
}

TEST_F(SecondaryWindowsTest, ComparisonLists)
{
    auto *w = new frmDocVersionsComp();
    w->Rdvi = 1002;
    ASSERT_TRUE(w->load());
    EXPECT_EQ(w->dti, QStringLiteral("1"));
    EXPECT_EQ(listed(w->cboRight), QList<int>({1003, 1002, 1001}));
    EXPECT_EQ(w->cboRight->currentData().toInt(), 1002);
    // Without a left version: only the older ones, none chosen.
    EXPECT_EQ(listed(w->cboLeft), QList<int>({1001}));
    EXPECT_EQ(w->cboLeft->currentIndex(), -1);
    // The ids change on a window already loaded, so the combos are refilled by hand. With a left
    // version set, the left list holds every version, the right one included.
    w->Rdvi = 1003;
    w->Ldvi = 1001;
    w->forceCboReload();
    EXPECT_EQ(listed(w->cboLeft), QList<int>({1003, 1002, 1001}));
    EXPECT_EQ(w->cboLeft->currentData().toInt(), 1001);
}

} // namespace
