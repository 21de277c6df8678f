// The rules of child windows on a bare MDI area, without the main window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "platform/ChildWindows.h"
#include "platform/VForm.h"

namespace {

class Win : public VForm {
public:
    // Tag tells apart windows of the same class, as with the "V1" windows below.
    Win(const char *cls, const char *tag) : VForm(QString::fromLatin1(cls), MdiChild) { Tag = QString::fromLatin1(tag); }
    bool refuse = false;
    QStringList *closed = nullptr;

protected:
    // A true refuse keeps the window open, which is how a test stops takeOffChildren halfway.
    bool onQueryUnload() override { return !refuse; }
    void onUnload() override
    {
        if (closed)
            closed->append(className());
    }
};

struct Area {
    QMainWindow main;
    QMdiArea *area = new QMdiArea;
    QPointer<VForm> info;
    // The lambda reads info at each call, so a test may set it after Area is built. rules is
    // declared after area because its initialiser uses that pointer.
    ChildWindows rules{area, [this] { return info.data(); }};
    Area()
    {
        main.setCentralWidget(area);
        main.resize(900, 700);
        main.show();
        QCoreApplication::processEvents();
        VForm::setMainArea(area, &main);
    }
    ~Area()
    {
        // This body runs before the members are destroyed, so the forms are unloaded while the
        // main window and the area still exist.
        for (VForm *f : FormRegistry::snapshot())
            f->unload();
        QCoreApplication::processEvents();
        VForm::setMainArea(nullptr, nullptr);
    }
    Win *open(const char *cls, const char *tag, QStringList *closed = nullptr)
    {
        auto *w = new Win(cls, tag);
        w->closed = closed;
        w->resize(300, 200);
        w->load();
        w->showForm();
        return w;
    }
};

bool alive(const QPointer<Win> &w)
{
    // An unloaded form may not be deleted yet, so a non-null pointer alone does not prove that it
    // is open.
    return w && !w->property("vformGone").toBool();
}

} // namespace

TEST(ChildWindowsArea, InfoWindowFillsTheAreaAndFollowsItsSize)
{
    Area a;
    a.info = a.open("frmMain", "");
    a.rules.sizeInfoWindow();
    EXPECT_EQ(a.info->subWindow()->geometry(), QRect(QPoint(0, 0), a.area->viewport()->size()));
    a.main.resize(700, 500);
    // sizeInfoWindow is not called again here: the new size must reach the info window through
    // events alone.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(a.info->subWindow()->geometry(), QRect(QPoint(0, 0), a.area->viewport()->size()));
    // Minimised, it keeps its icon's place.
    a.info->subWindow()->showMinimized();
    const QRect icon = a.info->subWindow()->geometry();
    a.rules.sizeInfoWindow();
    EXPECT_EQ(a.info->subWindow()->geometry(), icon);
}

TEST(ChildWindowsArea, TakeOffClosesNewestFirstAndStopsAtARefusal)
{
    QStringList closed; // outlives the windows
    Area a;
    a.info = a.open("frmMain", "", &closed);
    QPointer<Win> search = a.open("frmSearch", "", &closed);
    QPointer<Win> doc = a.open("frmDocument", "V1", &closed);
    QPointer<Win> note = a.open("frmRemarks", "V1", &closed);
    QPointer<Win> versions = a.open("frmDocVersions", "V1", &closed);
    // frmDocVersions, the newest, closes first; then the refusal of frmRemarks ends the pass
    // before frmDocument is asked.
    note->refuse = true;
    EXPECT_FALSE(a.rules.takeOffChildren());
    EXPECT_EQ(closed, QStringList{QStringLiteral("frmDocVersions")});
    EXPECT_TRUE(alive(doc));
    note->refuse = false;
    EXPECT_TRUE(a.rules.takeOffChildren());
    // The list carries on from the first pass. frmSearch is missing from it although it was opened
    // after the info window: both stay open.
    EXPECT_EQ(closed, (QStringList{QStringLiteral("frmDocVersions"), QStringLiteral("frmRemarks"), QStringLiteral("frmDocument")}));
    EXPECT_TRUE(alive(search));
    EXPECT_TRUE(a.info && !a.info->property("vformGone").toBool());
}
