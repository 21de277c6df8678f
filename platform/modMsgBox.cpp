/*
 * Shows messages in a modal window with three button slots, numbered from right to left.
 * MessageBox turns flags into captions, visibility and result codes, while MessageBoxEx takes
 * captions and visibility from its caller. Both build a frmMessage on the stack, fill it and run
 * it. A click, Enter or Esc leads to press or reject, which record the button's index and caption
 * before the window closes; MessageBox maps the index to a code, MessageBoxEx returns the caption.
 * The font hook and the interceptor are shared by the whole program, and only MessageBox consults
 * the interceptor.
 */
#include "platform/modMsgBox.h"

#include "platform/VForm.h"

#include <QApplication>
#include <QPointer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "core/clsOptions.h"

namespace {

// The left edges of the three buttons, in twips, right to left.
constexpr int kButtonLefts[3] = {3960, 2700, 1440};

} // namespace

namespace modMsgBox {

namespace {
FontHook g_fontHook;
Interceptor g_interceptor;
} // namespace

// Replaces the hook for windows built or buttons pressed from now on; an empty function removes
// it, since applyFont tests before calling.
void setFontHook(FontHook hook) { g_fontHook = std::move(hook); }
void setInterceptor(Interceptor interceptor) { g_interceptor = std::move(interceptor); }

QString AppTitle()
{
    // Qt returns the application name when no display name was set, so equal names count as "not
    // set" and the built-in title is used.
    const QString name = QGuiApplication::applicationDisplayName();
    if (!name.isEmpty() && name != QCoreApplication::applicationName())
        return name;
    return QStringLiteral("Варникор");
}

int FitHeightTwips(int chars, int twipsPerPixel)
{
    // Each 30 characters add 22 pixels, on top of a fixed 495 twips. At 15 twips a pixel, 150
    // characters give 1650 + 495 = 2145, while 30 give 825 and are raised to the minimum of 1800.
    const double h = double(chars) / 30.0 * 22.0 * twipsPerPixel + 375 + 120;
    return std::max(1800, int(std::lround(h)));
}

namespace {

// The result of a pressed button, by the captions the Windows mapping compared.
struct Layout {
    QString captions[3];
    bool visible[3] = {false, false, false};
    int results[3] = {vbOK, vbOK, vbOK};
    int cancel = -1;
};

Layout layoutFor(int flags, const QString &yes, const QString &no, const QString &ok, const QString &cancel)
{
    // Slots that are not set stay hidden, and cancel names the slot Esc presses. With OK alone it
    // stays -1, so Esc closes without a button.
    Layout l;
    auto set = [&](int i, const QString &c, int r) {
        l.captions[i] = c;
        l.visible[i] = true;
        l.results[i] = r;
    };
    // This test must precede the one for bit 1 alone: vbYesNoCancel is 3 and would otherwise be
    // taken for OK/Cancel.
    if ((flags & 1) && (flags & 2)) {
        set(0, cancel, vbCancel);
        set(1, no, vbNo);
        set(2, yes, vbYes);
        l.cancel = 0;
    } else if (flags & 4) {
        set(0, no, vbNo);
        set(1, yes, vbYes);
        // Without a Cancel button, Esc answers No.
        l.cancel = 0;
    } else if (flags & 1) {
        set(0, cancel, vbCancel);
        set(1, ok, vbOK);
        l.cancel = 0;
    } else {
        set(0, ok, vbOK);
    }
    return l;
}

int iconFor(int flags)
{
    // The icon is one value within these bits, not separate flags: 48 contains the bits of both 16
    // and 32. For 52 (vbYesNo + vbExclamation) the mask leaves 0x30, which gives picture 2.
    switch (flags & 0x70) {
    case 0x10: return 0;
    case 0x20: return 1;
    case 0x30: return 2;
    case 0x40: return 3;
    default: return -1;
    }
}

// Shows the window; returns it for the caller to read before it goes.
int run(frmMessage &f)
{
    // The window the message was over takes the activation back.
    QPointer<QWidget> owner = f.parentWidget();
    f.exec();
    if (owner)
        takeActivationBack(owner);
    return f.pressedIndex;
}

} // namespace

int MessageBox(const QString &text, int flags, QString &title)
{
    // The captions come from the user database; the built-in ones stand in when it is
    // missing or cannot be read, which is when the start-up failure messages come.
    clsOptions &o = ModStaticOptions::GetOptions();
    auto caption = [&o](const char *key, const char *builtIn) {
        const QString c = o.DBProperty(key);
        return c.isEmpty() ? QString::fromUtf8(builtIn) : c;
    };
    const QString yes = caption(SettingKey::TXT_YES, "Да");
    const QString no = caption(SettingKey::TXT_NO, "Не");
    const QString ok = caption(SettingKey::TXT_OK, "ОК");
    const QString cancel = caption(SettingKey::TXT_CANCEL, "Отказ");
    // Done before the interceptor is asked, so it receives the final title and the caller's
    // variable is updated in either case.
    if (title == QLatin1String(kAppTitleMarker))
        title = AppTitle();

    // Returns before any window is built; the code goes to the caller unchanged.
    if (g_interceptor)
        return g_interceptor(text, flags, title);

    const Layout l = layoutFor(flags, yes, no, ok, cancel);
    int def = 0;
    if (flags & vbDefaultButton2)
        def = 1;
    else if (flags & vbDefaultButton3)
        def = 2;
    // A default that falls on a hidden slot goes back to the rightmost button, for example
    // vbDefaultButton2 with OK alone.
    if (!l.visible[def])
        def = 0;

    frmMessage f(QApplication::activeWindow());
    f.msgTitle = title;
    f.setWindowTitle(title);
    f.setText(text);
    f.setPicture(iconFor(flags));
    for (int i = 0; i < 3; ++i) {
        f.cmdBtn[i]->setText(l.captions[i]);
        f.cmdBtn[i]->setVisible(l.visible[i]);
    }
    f.setButtons(def, l.cancel);
    const int pressed = run(f);
    // The index is -1 when the window closed without a button, so even a message with only OK can
    // return vbCancel.
    if (pressed < 0 || pressed > 2)
        return vbCancel;
    return l.results[pressed];
}

int MessageBox(const QString &text, int flags, const QString &title)
{
    // A copy the other overload may rewrite. Being a non-const variable, it also selects that
    // overload rather than this one again.
    QString t = title;
    return MessageBox(text, flags, t);
}

QString MessageBoxEx(const QString &text, int picture, const QString &title, const QString &caption1, bool visible1,
                     const QString &caption2, bool visible2, const QString &caption3, bool visible3, int defaultIndex,
                     int cancelIndex)
{
    // The title is used as given: the application title marker is not replaced here.
    frmMessage f(QApplication::activeWindow());
    f.msgTitle = title;
    f.setWindowTitle(title);
    f.setText(text);
    f.setPicture(picture);
    const QString caps[3] = {caption1, caption2, caption3};
    const bool vis[3] = {visible1, visible2, visible3};
    for (int i = 0; i < 3; ++i) {
        f.cmdBtn[i]->setText(caps[i]);
        f.cmdBtn[i]->setVisible(vis[i]);
    }
    f.setButtons(defaultIndex, cancelIndex);
    run(f);
    // The answer is the caption text itself, so visible buttons need different captions for the
    // caller to tell them apart.
    return f.DialogResult;
}

} // namespace modMsgBox

frmMessage::frmMessage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMessage"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedWidth(Twips::toPixels(5235));

    pic = new QLabel(this);
    pic->setObjectName(QStringLiteral("pic"));
    pic->setGeometry(Twips::toPixels(240), Twips::toPixels(120), 32, 32);
    pic->hide();

    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps Qt from reading markup in a message: text with "<" or "&" appears as written.
    lblText->setTextFormat(Qt::PlainText);
    lblText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblText->setGeometry(Twips::rect(960, 60, 4200, 900));

    for (int i = 0; i < 3; ++i) {
        cmdBtn[i] = new QPushButton(this);
        cmdBtn[i]->setObjectName(QStringLiteral("cmdBtn%1").arg(i));
        cmdBtn[i]->setGeometry(Twips::rect(kButtonLefts[i], 1080, 1215, 375));
        connect(cmdBtn[i], &QPushButton::clicked, this, [this, i] { press(i); });
    }
    // Tab order from left to right.
    setTabOrder(cmdBtn[2], cmdBtn[1]);
    setTabOrder(cmdBtn[1], cmdBtn[0]);
    // The font must be set before FitHeight, which measures the text with the label's font.
    applyFont();
    FitHeight();
}

void frmMessage::applyFont()
{
    // The hook runs first, so that the size set below replaces whatever size it gave the window
    // while its face stays.
    if (modMsgBox::g_fontHook)
        modMsgBox::g_fontHook(this);
    // The controls of the message take size 10 of the user's face.
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
}

void frmMessage::setText(const QString &text)
{
    lblText->setText(text);
    FitHeight();
}

void frmMessage::FitHeight()
{
    const QString text = lblText->text();
    const int h = modMsgBox::FitHeightTwips(int(text.size()));
    // The twips height counts the caption bar and borders (about 25 pixels).
    const int baseClient = Twips::toPixels(h) - 25;
    const int baseLabel = Twips::toPixels(h - 1100);
    // The estimate h cancels out of this and the next value, apart from rounding. At 15 twips a
    // pixel the button tops are 40 pixels above the bottom edge however tall the label becomes.
    const int belowLabel = baseClient - baseLabel;            // gap, buttons and margin
    const int buttonsFromBottom = baseClient - Twips::toPixels(h - 375 - 600);

    // The window grows beyond its usual size when the text needs it (a long path, many
    // lines), up to the screen.
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const int left = Twips::toPixels(960);
    const int rightMargin = Twips::toPixels(5235) - left - Twips::toPixels(4200);
    const QFontMetrics fm(lblText->font());
    // Word wrap breaks only between words, so the longest piece without a space, such as a path,
    // decides the width.
    int widest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    // The outer max keeps the upper limit from falling below the usual width on a small screen;
    // std::clamp needs its low bound not above its high one. maxLabelHeight does the same for the
    // height.
    const int maxLabelWidth = std::max(Twips::toPixels(4200), screen.width() - left - rightMargin - 40);
    const int labelWidth = std::clamp(widest + 8, Twips::toPixels(4200), maxLabelWidth);
    // The rectangle is practically unlimited in height, so the result is the full height of the
    // wrapped text.
    const int textHeight = fm.boundingRect(QRect(0, 0, labelWidth, 1 << 20), Qt::TextWordWrap, text).height() + 4;
    const int maxLabelHeight = std::max(baseLabel, screen.height() - belowLabel - 60);
    const int labelHeight = std::clamp(textHeight, baseLabel, maxLabelHeight);

    const int width = left + labelWidth + rightMargin;
    const int client = labelHeight + belowLabel;
    setFixedSize(width, client);
    // Moves the buttons with the right edge. A 400 pixel word gives a label of 408 and a window of
    // 64 + 408 + 5 = 477, which is 128 more than the usual 349.
    const int shift = width - Twips::toPixels(5235);
    for (int i = 0; i < 3; ++i)
        cmdBtn[i]->move(Twips::toPixels(kButtonLefts[i]) + shift, client - buttonsFromBottom);
    lblText->setGeometry(left, lblText->y(), labelWidth, labelHeight);
}

void frmMessage::setPicture(int index)
{
    // The order must match the indexes iconFor returns.
    static const QStyle::StandardPixmap icons[4] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion,
                                                    QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxInformation};
    if (index < 0 || index > 3) {
        pic->hide();
        return;
    }
    pic->setPixmap(style()->standardIcon(icons[index], nullptr, this).pixmap(32, 32));
    pic->setProperty("iconIndex", index);
    pic->show();
}

void frmMessage::setButtons(int defaultIndex, int cancelIndex)
{
    for (QPushButton *b : cmdBtn) {
        b->setDefault(false);
        // Push buttons in a dialog are auto-default, which would move the default to whichever one
        // has the focus; switching it off keeps the choice made below.
        b->setAutoDefault(false);
    }
    if (defaultIndex >= 0 && defaultIndex < 3) {
        cmdBtn[defaultIndex]->setDefault(true);
        cmdBtn[defaultIndex]->setFocus();
    }
    // An index out of range becomes -1, so reject needs to test only for a negative value before
    // using it on cmdBtn.
    m_cancel = (cancelIndex >= 0 && cancelIndex < 3) ? cancelIndex : -1;
}

void frmMessage::press(int index)
{
    applyFont();
    // Both results are stored before accept ends exec, because the caller reads them right after.
    DialogResult = cmdBtn[index]->text();
    pressedIndex = index;
    accept();
}

void frmMessage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the focused button, else the default one.
        for (int i = 0; i < 3; ++i)
            if (cmdBtn[i]->hasFocus() && cmdBtn[i]->isVisible()) {
                press(i);
                return;
            }
        // Reached only while no visible button has the focus. If no visible default exists either,
        // the key goes on to QDialog.
        for (int i = 0; i < 3; ++i)
            if (cmdBtn[i]->isDefault() && cmdBtn[i]->isVisible()) {
                press(i);
                return;
            }
    }
    QDialog::keyPressEvent(event);
}

// QDialog also calls this for the close box, so closing the window gives the same answer as Esc.
void frmMessage::reject()
{
    // Esc: the cancel button when there is one; else the window closes without an answer.
    if (m_cancel >= 0 && cmdBtn[m_cancel]->isVisible()) {
        press(m_cancel);
        return;
    }
    DialogResult.clear();
    pressedIndex = -1;
    QDialog::reject();
}

void frmMessage::changeEvent(QEvent *event)
{
    // The window is modal, so minimized it would hide its question while still blocking the
    // program's other windows. Only the minimized bit is cleared; the change event this causes no
    // longer has it and passes straight through.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    QDialog::changeEvent(event);
}
