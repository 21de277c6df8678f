// The warning before a stored PDF form is opened.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "tests/navigation/NavigationFixture.h"
#include "tests/common/WhenShown.h"
#include "platform/frmARWarning.h"

namespace {

// Runs act on the warning once it is up (act must close it).
void whenShown(std::function<void(frmCheckDialog *)> act)
{
    ::whenShown<frmCheckDialog>(
        [] {
            // Hidden dialogs are passed over, so a warning that was answered but not yet deleted
            // is not taken for the new one. The result is null while no warning is visible.
            frmCheckDialog *dlg = nullptr;
            for (VForm *f : FormRegistry::byClass(QStringLiteral("frmCheckDialog"))) {
                if (f->isVisible())
                    dlg = static_cast<frmCheckDialog *>(f);
            }
            return dlg;
        },
        std::move(act));
}

using WarningTest = NavigationTest;

} // namespace

// The tick is stored by both buttons, Cancel included. The close box gives -1 and leaves the
// option at "1", even with the box ticked.
TEST_F(WarningTest, AnswersAndTheDontShowBox)
{
    const struct {
        const char *name;
        bool tick;
        int button; // 1 OK, 2 Отказ, 0 the close box
        int16_t result;
        const char *stored;
    } cases[] = {
        {"tick and cancel", true, 2, 2, "0"},
        {"OK without the tick", false, 1, 1, "1"},
        {"tick and OK", true, 1, 1, "0"},
        {"close box", true, 0, -1, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for every case: the first one stores "0", and with that value Ask() returns 1
        // without a dialog, so the next case would have nothing to answer.
        setOption(QStringLiteral("OPT_ARWARNING"), QStringLiteral("1"));
        QString text;
        // Armed before Ask(), which returns only once the dialog is answered. The text is copied
        // inside the callback, while the dialog still exists.
        whenShown([&](frmCheckDialog *dlg) {
            text = dlg->lblContent->text();
            dlg->chkDontShow->setChecked(c.tick);
            if (c.button == 1)
                dlg->OKButton->click();
            else if (c.button == 2)
                dlg->CancelButton->click();
            else
                dlg->close();
        });
        EXPECT_EQ(frmCheckDialog::Ask(), c.result);
        EXPECT_EQ(ModStaticOptions::GetOptions().DBProperty(QStringLiteral("OPT_ARWARNING")), QString::fromLatin1(c.stored));
        EXPECT_EQ(text, frmCheckDialog::ContentText());
        // The dialog is deleted later, not on closing; the registry is empty only after this.
        flushDeletes();
        EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmCheckDialog")).isEmpty());
    }
}

TEST_F(WarningTest, EmptyOptionWarnsAndZeroDoesNot)
{
    setOption(QStringLiteral("OPT_ARWARNING"), QString());
    EXPECT_TRUE(frmCheckDialog::WarningWanted());
    setOption(QStringLiteral("OPT_ARWARNING"), QStringLiteral("0"));
    EXPECT_FALSE(frmCheckDialog::WarningWanted());
    // No callback is armed here: a switched-off warning counts as OK and must return by itself.
    EXPECT_EQ(frmCheckDialog::Ask(), 1);
}

// The askArWarning hook is left as the fixture reset it, so the real dialog appears. Cancel with
// the tick stores "0", which is why the second call reaches the reader unasked.
TEST_F(WarningTest, DeclinedWarningInTheOpenerOpensNothing)
{
    installReader();
    setOption(QStringLiteral("OPT_ARWARNING"), QString());
    whenShown([](frmCheckDialog *dlg) {
        dlg->chkDontShow->setChecked(true);
        dlg->CancelButton->click();
    });
    QString path;
    // A declined form still gives 1; that nothing opened shows only in the reader's missing
    // record.
    EXPECT_EQ(DocumentOpener::docNavigate({1, QStringLiteral("7"), QStringLiteral("top"), QString()}, &path), 1);
    EXPECT_FALSE(desktop.ran(QStringLiteral("reader")));
    // The next form opens without asking.
    EXPECT_EQ(DocumentOpener::docNavigate({1, QStringLiteral("7"), QStringLiteral("top"), QString()}, &path), 1);
    EXPECT_EQ(desktop.recorded(QStringLiteral("reader")), QStringList{path});
}
