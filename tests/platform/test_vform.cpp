// Windows in the main window's MDI area keep the size they were given.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "platform/VForm.h"

namespace {

// Shows a real main window with an MDI area as its central widget and registers both with VForm.
// The destructor body runs before main is destroyed, so VForm is unregistered while its pointers
// still refer to live objects. setCentralWidget hands the area to main, which deletes it.
struct Area {
    QMainWindow main;
    QMdiArea *area = new QMdiArea;
    explicit Area(QSize size)
    {
        main.setCentralWidget(area);
        main.resize(size);
        main.show();
        // Without this round the area may not have its laid-out size yet when it is registered and
        // when the tests measure its viewport.
        QCoreApplication::processEvents();
        VForm::setMainArea(area, &main);
    }
    ~Area() { VForm::setMainArea(nullptr, nullptr); }
};

} // namespace

TEST(VFormMdi, AChildWithoutLayoutShowsAtItsOwnSize)
{
    Area a(QSize(1200, 900));
    QPointer<VForm> w = new VForm(QStringLiteral("frmDocument"), VForm::MdiChild);
    w->resize(760, 681);
    w->showForm();
    QCoreApplication::processEvents();
    ASSERT_NE(w->subWindow(), nullptr);
    EXPECT_EQ(w->size(), QSize(760, 681));
    EXPECT_FALSE(w->subWindow()->isMinimized());
    w->unload();
    QCoreApplication::processEvents();
}

TEST(VFormMdi, AChildLargerThanTheAreaIsFittedIntoIt)
{
    Area a(QSize(640, 480));
    QPointer<VForm> w = new VForm(QStringLiteral("frmDocument"), VForm::MdiChild);
    w->resize(760, 681);
    w->showForm();
    QCoreApplication::processEvents();
    ASSERT_NE(w->subWindow(), nullptr);
    // Sub-windows live in the viewport, so its size is the limit. What is held against it is the
    // sub-window with its frame and title bar, not the form inside.
    const QSize room = a.area->viewport()->size();
    EXPECT_LE(w->subWindow()->width(), room.width());
    EXPECT_LE(w->subWindow()->height(), room.height());
    // Still a usable window, not a bare title bar.
    EXPECT_GT(w->height(), room.height() / 2);
    w->unload();
    QCoreApplication::processEvents();
}

TEST(VFormMdi, NewChildrenArePlacedWholeInsideTheArea)
{
    Area a(QSize(1280, 760));
    const QSize room = a.area->viewport()->size();
    QList<QPointer<VForm>> opened;
    QList<QPoint> corners;
    // More windows than fit side by side: every one stays whole inside the area.
    for (int i = 0; i < 12; ++i) {
        auto *w = new VForm(QStringLiteral("frmDocument"), VForm::MdiChild);
        w->resize(760, 500);
        w->showForm();
        QCoreApplication::processEvents();
        ASSERT_NE(w->subWindow(), nullptr);
        const QRect g = w->subWindow()->geometry();
        EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(g)) << i << ": " << g.x() << "," << g.y();
        // Each corner is compared with the one just before it, not with all earlier ones: a place
        // may come round again later in the row of twelve.
        if (i > 0 && !corners.isEmpty()) {
            EXPECT_NE(g.topLeft(), corners.last()) << i;
        }
        corners.append(g.topLeft());
        opened.append(w);
    }
    for (auto &w : opened)
        if (w)
            w->unload();
    QCoreApplication::processEvents();
}

TEST(VFormMdi, AChildPlacedByItsCallerStaysThere)
{
    Area a(QSize(1200, 900));
    QPointer<VForm> w = new VForm(QStringLiteral("frmDocVersionsComp"), VForm::MdiChild);
    w->resize(400, 300);
    w->move(120, 80);
    w->showForm();
    QCoreApplication::processEvents();
    ASSERT_NE(w->subWindow(), nullptr);
    // The place given to the form before it was shown has to turn up as the place of its
    // sub-window.
    EXPECT_EQ(w->subWindow()->pos(), QPoint(120, 80));
    w->unload();
    QCoreApplication::processEvents();
}
