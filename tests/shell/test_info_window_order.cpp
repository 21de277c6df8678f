// The info window, once activated again, lies under the minimised document windows, so
// that their icons stay within reach.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "tests/shell/ShellFixture.h"
#include "shell/frmMDIForm.h"

namespace {

class Win : public VForm {
public:
    Win(const char *cls, const char *tag) : VForm(QString::fromLatin1(cls), MdiChild), button(new QPushButton(this))
    {
        Tag = QString::fromLatin1(tag);
    }
    QPushButton *button;
};

Win *open(const char *cls, const char *tag)
{
    auto *w = new Win(cls, tag);
    w->resize(400, 300);
    w->load();
    w->showForm();
    return w;
}

// The info window and two documents, the second active, then the info window activated
// again, which minimises the documents as the info window does after its first activation.
struct InfoOverTwoDocuments {
    frmMDIForm *m = nullptr;
    QPointer<Win> info, doc1, doc2;

    void arrange()
    {
        m = modMain::mainWindow();
        ASSERT_NE(m, nullptr);
        info = open("frmMain", "");
        m->frmMain = info.data();
        QObject::connect(m->mdiArea, &QMdiArea::subWindowActivated, m, [m = m, info = info](QMdiSubWindow *w) {
            if (info && w == info->subWindow())
                m->setMainToBottom(true);
        });
        doc1 = open("frmDocument", "V1");
        doc2 = open("frmDocument", "V2");
        m->mdiArea->setActiveSubWindow(doc2->subWindow());
        QCoreApplication::processEvents();
        m->mdiArea->setActiveSubWindow(info->subWindow());
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

TEST(InfoWindowOrder, ActivatedInfoWindowLiesUnderTheMinimisedDocuments)
{
    ShellHome home;
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    InfoOverTwoDocuments s;
    ASSERT_NO_FATAL_FAILURE(s.arrange());
    frmMDIForm *m = s.m;
    QPointer<Win> info = s.info, doc1 = s.doc1, doc2 = s.doc2;
    EXPECT_TRUE(doc1->subWindow()->isMinimized());
    EXPECT_TRUE(doc2->subWindow()->isMinimized());
    const QList<QMdiSubWindow *> order = m->mdiArea->subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.first(), info->subWindow());

    // The area raises the active window again when the focus moves inside it (a click on a
    // title): it still goes back under the icons.
    info->subWindow()->raise();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(m->mdiArea->subWindowList(QMdiArea::StackingOrder).first(), info->subWindow());
    // A document opened from it lies above it.
    QPointer<Win> doc3 = open("frmDocument", "V3");
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QList<QMdiSubWindow *> after = m->mdiArea->subWindowList(QMdiArea::StackingOrder);
    EXPECT_EQ(after.first(), info->subWindow());
    EXPECT_EQ(after.last(), doc3->subWindow());
}

TEST(InfoWindowOrder, BeforeItsSecondActivationTheInfoWindowMayLieOnTop)
{
    ShellHome home;
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    frmMDIForm *m = modMain::mainWindow();
    ASSERT_NE(m, nullptr);
    QPointer<Win> info = open("frmMain", "");
    m->frmMain = info.data();
    QPointer<Win> doc = open("frmDocument", "V1");
    m->setMainToBottom(false);
    info->subWindow()->raise();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(m->mdiArea->subWindowList(QMdiArea::StackingOrder).last(), info->subWindow());
}

TEST(InfoWindowOrder, TheActivatedInfoWindowStaysActiveOverTheMinimisedDocuments)
{
    ShellHome home;
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    InfoOverTwoDocuments s;
    ASSERT_NO_FATAL_FAILURE(s.arrange());
    frmMDIForm *m = s.m;
    QPointer<Win> info = s.info, doc2 = s.doc2;
    ASSERT_TRUE(doc2->subWindow()->isMinimized());
    // Minimising the others must not hand the activation (and the keys typed next) to an icon.
    EXPECT_EQ(m->mdiArea->activeSubWindow(), info->subWindow());
    EXPECT_EQ(m->mdiArea->subWindowList(QMdiArea::StackingOrder).first(), info->subWindow());
}

TEST(InfoWindowOrder, ClosingAWindowActivatesTheOneUsedBeforeItNotTheInfoWindow)
{
    ShellHome home;
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    frmMDIForm *m = modMain::mainWindow();
    ASSERT_NE(m, nullptr);
    QPointer<Win> info = open("frmMain", "");
    m->frmMain = info.data();
    QObject::connect(m->mdiArea, &QMdiArea::subWindowActivated, m, [m, info](QMdiSubWindow *w) {
        if (info && w == info->subWindow())
            m->setMainToBottom(true);
    });
    QPointer<Win> doc = open("frmDocument", "V1");
    m->mdiArea->setActiveSubWindow(doc->subWindow());
    QCoreApplication::processEvents();
    QPointer<Win> compare = open("frmDocVersionsComp", "V1");
    m->mdiArea->setActiveSubWindow(compare->subWindow());
    QCoreApplication::processEvents();
    compare->unload();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The document the comparison was opened from comes back, and is not sent to an icon.
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->subWindow()->isMinimized());
    EXPECT_EQ(m->mdiArea->activeSubWindow(), doc->subWindow());
}

TEST(InfoWindowOrder, ClosingTheWindowWithTheFocusHandsItBackToTheWindowUsedBefore)
{
    // A result list closed by its own button: the focus leaves the closing window along the
    // focus chain, which must not bring up the info window (and send the document to an icon).
    ShellHome home;
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    frmMDIForm *m = modMain::mainWindow();
    ASSERT_NE(m, nullptr);
    m->show();
    m->activateWindow();
    QPointer<Win> info = open("frmMain", "");
    m->frmMain = info.data();
    QObject::connect(m->mdiArea, &QMdiArea::subWindowActivated, m, [m, info](QMdiSubWindow *w) {
        if (info && w == info->subWindow())
            m->setMainToBottom(true);
    });
    QPointer<Win> doc = open("frmDocument", "V1");
    doc->focusForm();
    QCoreApplication::processEvents();
    // The search window, a window of its own, opens the list while it is active itself; the
    // click on the list's close button comes before the main window is active again.
    auto *search = new VForm(QStringLiteral("frmSearch"), VForm::Floating);
    search->showForm(false);
    search->activateWindow();
    QCoreApplication::processEvents();
    QPointer<Win> result = open("frmResult", "");
    result->focusForm();
    result->button->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(m->mdiArea->activeSubWindow(), result->subWindow());
    result->unload();
    // The focus the main window gives back when it is activated again lies in the document
    // (with none, the first window of the focus chain, the info window, would take it).
    ASSERT_NE(m->focusWidget(), nullptr);
    EXPECT_TRUE(doc->subWindow()->isAncestorOf(m->focusWidget()));
    search->hide();
    m->activateWindow();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->subWindow()->isMinimized());
    EXPECT_EQ(m->mdiArea->activeSubWindow(), doc->subWindow());
}
