// Windows in the main window's MDI area keep the size they were given.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "VForm.h"

namespace {

struct Area {
    QMainWindow main;
    QMdiArea *area = new QMdiArea;
    explicit Area(QSize size)
    {
        main.setCentralWidget(area);
        main.resize(size);
        main.show();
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
    const QSize room = a.area->viewport()->size();
    EXPECT_LE(w->subWindow()->width(), room.width());
    EXPECT_LE(w->subWindow()->height(), room.height());
    // Still a usable window, not a bare title bar.
    EXPECT_GT(w->height(), room.height() / 2);
    w->unload();
    QCoreApplication::processEvents();
}
