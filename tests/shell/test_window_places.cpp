// The windows of the program as a window manager sees them.
#include <gtest/gtest.h>

#include <QMap>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QTest>

#include "navigation/frmDocSelect.h"
#include "platform/modMsgBox.h"
#include "shell/ProgramWiring.h"
#include "shell/frmMDIForm.h"
#include "tests/common/FlushDeletes.h"
#include "tests/common/WhenShown.h"
#include "tests/shell/ShellFixture.h"
#include "viewer/frmDocument.h"
#include "viewer/frmWBFind.h"

namespace {

struct Program : ShellHome {
    frmMDIForm *m = nullptr;
    explicit Program(const QRect &place = QRect(0, 0, 1280, 960))
    {
        ProgramWiring::install();
        EXPECT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
        m = modMain::mainWindow();
        if (!m)
            return;
        m->showNormal();
        m->setGeometry(place);
        m->activateWindow();
        flushDeletes();
    }
};

} // namespace

// Every dialog says it is one: the dialog type, a title and a close box, no minimise or
// maximise box (a window manager would minimise the main window with it), and a fixed
// border where the dialog has one.
TEST(Dialogs, HaveNoMinimiseOrMaximiseBoxAndAFixedBorder)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    ASSERT_EQ(p.m->docNavigate(1003, QStringLiteral("V1003"), QStringLiteral("1"), QStringLiteral("top"), QString()), 1);
    auto *act = qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1003")));
    ASSERT_NE(act, nullptr);
    struct Seen {
        Qt::WindowFlags flags;
        bool fixed = false;
    };
    auto look = [](QWidget *w) { return Seen{w->windowFlags(), w->minimumSize() == w->maximumSize()}; };
    QMap<QString, Seen> seen;

    modMsgBox::setInterceptor(nullptr);
    whenModalShown<QDialog>([&](QDialog *d) {
        seen.insert(QStringLiteral("message box"), look(d));
        d->reject();
    });
    modMsgBox::MessageBox(QStringLiteral("Съобщение"), modMsgBox::vbOKOnly);

    whenShown<frmDocSelect>([] { return qobject_cast<frmDocSelect *>(FormRegistry::byClass(QStringLiteral("frmDocSelect")).value(0)); },
                            [&](frmDocSelect *d) {
                                seen.insert(QStringLiteral("picker"), look(d));
                                d->CancelButton_Click();
                            });
    frmDocSelect::pick(QStringLiteral("Дело"));

    act->focusForm();
    act->callLocalFind();
    auto *find = qobject_cast<frmWBFind *>(FormRegistry::byClass(QStringLiteral("frmWBFind")).value(0));
    ASSERT_NE(find, nullptr);
    seen.insert(QStringLiteral("find"), look(find));
    find->unload();

    whenModalShown<QPrintPreviewDialog>([&](QPrintPreviewDialog *d) {
        Seen s = look(d);
        s.fixed = true;   // a preview keeps its resizable border
        seen.insert(QStringLiteral("print preview"), s);
        d->reject();
    });
    act->mnuPreview();

    ASSERT_EQ(seen.size(), 4);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it->flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(it->flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(it->flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(it->flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(it->fixed);
    }
}
