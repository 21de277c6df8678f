// The opener and the link handler plugged into the info window.
#include <QFile>

#include "core/ProgramState.h"
#include "core/Decl.h"
#include "platform/HtmlView.h"
#include "tests/navigation/NavigationFixture.h"
#include "library/StoredFiles.h"
#include "navigation/frmMain.h"

#include <QTimer>

namespace {

class InfoWindowLinksTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        ProgramState::instance().oDB = ModStaticOptions::GetOptions().DB();
        w = new frmMain();
        w->resize(900, 600);
        ASSERT_TRUE(w->load());
        w->Timer1->setInterval(60000); // its ticks would only change captions
    }
    void TearDown() override
    {
        if (w)
            delete w.data();
        NavigationTest::TearDown();
    }

    bool navigate(const QString &url)
    {
        bool cancel = false;
        w->wbInfo_BeforeNavigate2(url, cancel);
        flushDeletes();
        return cancel;
    }

    QPointer<frmMain> w;
};

} // namespace

TEST_F(InfoWindowLinksTest, TitleLinkOpensTheDocumentAndStopsTheTimer)
{
    // The build lets events through: a call queued now sees the caption timer running.
    bool timerRan = false;
    QTimer::singleShot(0, w, [&] { timerRan = w->Timer1->isActive(); });
    EXPECT_TRUE(navigate(QStringLiteral("?loadver=1001tp=1#top")));
    ASSERT_EQ(documentWindows().size(), 1);
    EXPECT_EQ(documentWindows().first()->Tag, QStringLiteral("V1001"));
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(w->Timer1->isActive());

    // The opener reaches the same window again.
    EXPECT_EQ(DocumentOpener::docNavigate({1001, QStringLiteral("1"), QStringLiteral("top"), QString()}), 1);
    flushDeletes();
    EXPECT_EQ(documentWindows().size(), 1);
}

TEST_F(InfoWindowLinksTest, PageFilesLoadAndTheHelpLinkWorks)
{
    w->webGO(QStringLiteral("info.htm"), QStringLiteral("info"));
    EXPECT_FALSE(navigate(Decl::getAppPath(QStringLiteral("HTML/info.htm"))));
    EXPECT_TRUE(navigate(QStringLiteral("/etc/hostname.htm")));
    // A missing page of the folder is left to the browser, which says so on the page.
    w->webGO(QStringLiteral("missing.htm"), QStringLiteral("info"));
    EXPECT_TRUE(w->pageComplete());
    EXPECT_FALSE(w->wbInfo->Document()->bodyInnerText().trimmed().isEmpty());
    EXPECT_TRUE(navigate(Decl::getAppPath(QStringLiteral("HTML/info.htm")) + QStringLiteral("?HowToUpdate")));
    EXPECT_EQ(w->pageSelector(), QStringLiteral("help"));
    EXPECT_TRUE(w->wbInfo->LocationURL().contains(QStringLiteral("help.htm"))) << w->wbInfo->LocationURL().toStdString();
}

TEST_F(InfoWindowLinksTest, StoredFormThroughTheInfoWindow)
{
    installReader();
    setOption(QStringLiteral("OPT_ARWARNING"), QStringLiteral("0"));
    EXPECT_TRUE(navigate(QStringLiteral("?loadtit=1tp=7#top")));
    EXPECT_EQ(desktop.recorded(QStringLiteral("reader")),
              QStringList{StoredFiles::TempFolder() + QStringLiteral("/fdeklaracia-izbor.pdf")});
    EXPECT_TRUE(documentWindows().isEmpty());
}
