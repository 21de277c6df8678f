// The program's message box in the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "tests/common/TestHome.h"
#include "tests/common/WhenShown.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "platform/modMsgBox.h"

namespace {

// The destructor's body runs before the member home is destroyed, so Release is called while the
// home still exists. Keep it in both places, so that no test starts with options held from the
// home of another.
struct MsgHome {
    TestHome home{TestHome::Demo};
    MsgHome() { ModStaticOptions::Release(); }
    ~MsgHome() { ModStaticOptions::Release(); }
};

// Runs `act` on the message window once it is up (it must close it).
void whenShown(std::function<void(frmMessage *)> act)
{
    // Has to be called before the message box is opened, since MessageBox returns when the window
    // has been closed; act runs while that call is waiting.
    whenModalShown<frmMessage>(std::move(act));
}

// The visible button captions from left to right, the default one and the cancel one.
struct Seen {
    QStringList captions;
    QString def, cancel, title;
    int icon = -1;
};

// Must be called while the window is up, and copies what it needs out of it. The buttons are
// numbered from the right, 0 being the rightmost, so counting down from 2 gives the order in which
// they are read.
Seen look(frmMessage *f)
{
    Seen s;
    for (int i = 2; i >= 0; --i)
        if (!f->cmdBtn[i]->isHidden()) {
            s.captions << f->cmdBtn[i]->text();
            if (f->cmdBtn[i]->isDefault())
                s.def = f->cmdBtn[i]->text();
        }
    // A negative index means that no button stands for Esc, and cancel then stays empty.
    if (f->cancelIndex() >= 0)
        s.cancel = f->cmdBtn[f->cancelIndex()]->text();
    s.title = f->windowTitle();
    s.icon = f->pic->isHidden() ? -1 : f->pic->property("iconIndex").toInt();
    return s;
}

} // namespace

TEST(MsgBox, ButtonsDefaultsAndIconsByFlags)
{
    MsgHome h;
    // The flags are sums as in Visual Basic's MsgBox: buttons (0, 1, 3, 4), icon (16 to 64) and
    // default button (256, 512). The icon index is the icon flag divided by 16, less one: 64 gives
    // 3. The default counts from the right: 3 + 512 + 64 shows three buttons, makes the third from
    // the right, "Да", the default and shows icon 3.
    const struct {
        int flags;
        QStringList captions;
        const char *def, *cancel;
        int icon;
    } cases[] = {
        {0, {"ОК"}, "ОК", "", -1},
        {16, {"ОК"}, "ОК", "", 0},
        {1, {"ОК", "Отказ"}, "Отказ", "Отказ", -1},
        {1 + 256, {"ОК", "Отказ"}, "ОК", "Отказ", -1},
        {4 + 32, {"Да", "Не"}, "Не", "Не", 1},
        {4 + 256, {"Да", "Не"}, "Да", "Не", -1},
        {3 + 48, {"Да", "Не", "Отказ"}, "Отказ", "Отказ", 2},
        {3 + 256, {"Да", "Не", "Отказ"}, "Не", "Отказ", -1},
        {3 + 512 + 64, {"Да", "Не", "Отказ"}, "Да", "Отказ", 3},
        {0 + 512, {"ОК"}, "ОК", "", -1},   // no third button: the rightmost stays default
    };
    for (const auto &c : cases) {
        Seen s;
        whenShown([&s](frmMessage *f) {
            s = look(f);
            // The window has to be closed here, or MessageBox below would not return.
            f->reject();
        });
        modMsgBox::MessageBox(QStringLiteral("Текст"), c.flags, QStringLiteral("Заглавие"));
        EXPECT_EQ(s.captions, c.captions) << c.flags;
        EXPECT_EQ(s.def, QString::fromUtf8(c.def)) << c.flags;
        EXPECT_EQ(s.cancel, QString::fromUtf8(c.cancel)) << c.flags;
        EXPECT_EQ(s.icon, c.icon) << c.flags;
        EXPECT_EQ(s.title, QStringLiteral("Заглавие"));
    }
}

TEST(MsgBox, EnterAndEscAnswers)
{
    MsgHome h;
    // Return and Enter press the default button, Esc the cancel one. With Yes and No alone Esc
    // means No. With OK alone Esc gives vbCancel, although no such button is shown.
    const struct {
        int flags;
        Qt::Key key;
        int result;
    } cases[] = {
        {4 + 32, Qt::Key_Return, modMsgBox::vbNo},
        {4 + 256, Qt::Key_Return, modMsgBox::vbYes},
        {4, Qt::Key_Escape, modMsgBox::vbNo},
        {3 + 256, Qt::Key_Enter, modMsgBox::vbNo},
        {3 + 512, Qt::Key_Return, modMsgBox::vbYes},
        {3, Qt::Key_Escape, modMsgBox::vbCancel},
        {1 + 256, Qt::Key_Return, modMsgBox::vbOK},
        {1, Qt::Key_Escape, modMsgBox::vbCancel},
        {0, Qt::Key_Return, modMsgBox::vbOK},
        {0, Qt::Key_Escape, modMsgBox::vbCancel},
    };
    for (const auto &c : cases) {
        whenShown([&c](frmMessage *f) { QTest::keyClick(f, c.key); });
        EXPECT_EQ(modMsgBox::MessageBox(QStringLiteral("?"), c.flags, QStringLiteral("t")), c.result) << c.flags << " " << c.key;
    }
}

TEST(MsgBox, ClickAnswersByButton)
{
    MsgHome h;
    // Indexed like cmdBtn, from the right: Cancel, No, Yes.
    const int expect[3] = {modMsgBox::vbCancel, modMsgBox::vbNo, modMsgBox::vbYes};
    for (int i = 0; i < 3; ++i) {
        whenShown([i](frmMessage *f) { f->cmdBtn[i]->click(); });
        EXPECT_EQ(modMsgBox::MessageBox(QStringLiteral("?"), 3, QStringLiteral("t")), expect[i]);
    }
}

TEST(MsgBox, AppTitleMarker)
{
    MsgHome h;
    QString title = QString::fromLatin1(modMsgBox::kAppTitleMarker);
    QString seen;
    whenShown([&seen](frmMessage *f) {
        seen = f->windowTitle();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_EQ(modMsgBox::MessageBox(QStringLiteral("Съобщение"), 0, title), modMsgBox::vbCancel);
    EXPECT_EQ(seen, modMsgBox::AppTitle());
    // The variable passed as the title is changed by the call: the marker in it is replaced with
    // the program's title.
    EXPECT_EQ(title, modMsgBox::AppTitle());
    // Two empty strings would satisfy the comparisons above as well.
    EXPECT_FALSE(title.isEmpty());
}

TEST(MsgBox, MissingCaptionsFallBackToBuiltInOnes)
{
    // The captions deleted from the user database, then the user database gone, as at a
    // start-up that fails on it.
    for (bool removeDatabase : {false, true}) {
        // Inside the loop, so the second round gets a home of its own and not the one whose
        // captions were deleted.
        MsgHome h;
        if (removeDatabase) {
            ASSERT_TRUE(QFile::remove(h.home.userDb()));
        } else {
            // The block ends the life of db before the message box is opened.
            cDB db;
            db.OpenDB(h.home.userDb());
            ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("DELETE FROM Settings WHERE Key IN ('TXT_OK','TXT_YES','TXT_NO','TXT_CANCEL')"), false));
        }
        QStringList caps;
        whenShown([&caps](frmMessage *f) {
            caps = look(f).captions;
            // Button 0 is the rightmost for both sets of flags: OK in this call, Cancel in the
            // next one.
            f->cmdBtn[0]->click();
        });
        EXPECT_EQ(modMsgBox::MessageBox(QStringLiteral("Без надписи"), modMsgBox::vbCritical, QStringLiteral("t")), modMsgBox::vbOK);
        EXPECT_EQ(caps, QStringList{QStringLiteral("ОК")});
        whenShown([&caps](frmMessage *f) {
            caps = look(f).captions;
            f->cmdBtn[0]->click();
        });
        EXPECT_EQ(modMsgBox::MessageBox(QStringLiteral("?"), modMsgBox::vbYesNoCancel, QStringLiteral("t")), modMsgBox::vbCancel);
        EXPECT_EQ(caps, (QStringList{QStringLiteral("Да"), QStringLiteral("Не"), QStringLiteral("Отказ")}));
    }
}

// The window is used directly here, without being shown: setText alone has to do the measuring and
// placing. The path has no spaces to break at, so the window must grow wider and not just taller.
TEST(MsgBox, WindowGrowsToShowALongDetailLine)
{
    const QString path = QStringLiteral("/home/потребител/Документи/Варникор/програмна-папка-с-дълго-име/DB/KorDb.db");
    const QString text = QStringLiteral("Проблем при стартирането на Варникрор 5\r\nЛипсва файлът на основната база данни: ") + path;
    frmMessage f;
    f.setText(text);
    const QFontMetrics fm(f.lblText->font());
    // The unbreakable path fits on one line of the label, and every line fits in its height.
    EXPECT_LE(fm.horizontalAdvance(path), f.lblText->width());
    // heightForWidth is the height the wrapped text needs at the label's present width; a larger
    // value would mean lines cut off at the bottom.
    EXPECT_LE(f.lblText->heightForWidth(f.lblText->width()), f.lblText->height());
    EXPECT_LE(f.lblText->geometry().right(), f.width());
    // The buttons stay below the text, inside the window, the window on the screen.
    EXPECT_LE(f.lblText->geometry().bottom(), f.cmdBtn[0]->y());
    EXPECT_LE(f.cmdBtn[0]->geometry().right(), f.width());
    EXPECT_LE(f.cmdBtn[0]->geometry().bottom(), f.height());
    EXPECT_LE(f.width(), f.screen()->availableGeometry().width());

    // Many lines make it taller, never beyond the screen.
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << QStringLiteral("Ред %1 от съобщението").arg(i);
    f.setText(lines.join(QStringLiteral("\n")));
    EXPECT_LE(f.lblText->heightForWidth(f.lblText->width()), f.lblText->height());
    EXPECT_LE(f.height(), f.screen()->availableGeometry().height());

    // A short text keeps the usual size.
    frmMessage shortMsg;
    shortMsg.setText(QStringLiteral("Кратко"));
    // The usual width is given in twips, at 15 to a pixel: 5235 / 15 is 349.
    EXPECT_EQ(shortMsg.width(), 5235 / 15);
}

TEST(MsgBox, HeightFollowsTheText)
{
    // Longer texts get a greater height, but it does not go below 1800, which both 10 and 0 give.
    EXPECT_EQ(modMsgBox::FitHeightTwips(300), 3795);
    EXPECT_EQ(modMsgBox::FitHeightTwips(10), 1800);
    EXPECT_EQ(modMsgBox::FitHeightTwips(0), 1800);
    frmMessage shortMsg, longMsg;
    shortMsg.setText(QStringLiteral("Кратко"));
    longMsg.setText(QString(300, QLatin1Char('x')));
    EXPECT_GT(longMsg.height(), shortMsg.height());
    // The buttons stay inside the window, below the text.
    EXPECT_LE(longMsg.cmdBtn[0]->geometry().bottom(), longMsg.height());
    EXPECT_LE(longMsg.lblText->geometry().bottom(), longMsg.cmdBtn[0]->y());
}

TEST(MsgBox, ExReturnsThePressedCaption)
{
    MsgHome h;
    // The answer is the caption itself and not a number. Button 2 carries the third caption, "C".
    whenShown([](frmMessage *f) { f->cmdBtn[2]->click(); });
    EXPECT_EQ(modMsgBox::MessageBoxEx(QStringLiteral("?"), 1, QStringLiteral("t"), QStringLiteral("A"), true, QStringLiteral("B"),
                                      true, QStringLiteral("C"), true, 0, -1),
              QStringLiteral("C"));
    whenShown([](frmMessage *f) { QTest::keyClick(f, Qt::Key_Escape); });
    EXPECT_EQ(modMsgBox::MessageBoxEx(QStringLiteral("?"), -1, QStringLiteral("t"), QStringLiteral("A"), true, QString(), false,
                                      QString(), false, 0, -1),
              QString());
}

TEST(MsgBox, FontHookAndInterceptor)
{
    MsgHome h;
    int hooked = 0;
    // The hook holds a reference to a local variable and is kept beyond this call, so it has to be
    // taken out again before the test ends; the same goes for the interceptor below.
    modMsgBox::setFontHook([&hooked](QWidget *) { ++hooked; });
    int size = 0;
    whenShown([&size](frmMessage *f) {
        size = f->lblText->font().pointSize();
        f->reject();
    });
    modMsgBox::MessageBox(QStringLiteral("?"), 0, QStringLiteral("t"));
    modMsgBox::setFontHook(nullptr);
    EXPECT_GT(hooked, 0);
    EXPECT_EQ(size, 10);

    QString seenText, seenTitle;
    // Answers in place of the window. No whenShown is set up for this call, so a window that did
    // open would wait with nobody to close it.
    modMsgBox::setInterceptor([&](const QString &text, int, const QString &title) {
        seenText = text;
        seenTitle = title;
        return modMsgBox::vbYes;
    });
    EXPECT_EQ(modMsgBox::MessageBox(QStringLiteral("Въпрос?"), 4), modMsgBox::vbYes);
    modMsgBox::setInterceptor(nullptr);
    EXPECT_EQ(seenText, QStringLiteral("Въпрос?"));
    // The call was made without a title, and the interceptor gets the program's title, already
    // filled in.
    EXPECT_EQ(seenTitle, modMsgBox::AppTitle());
}
