#pragma once

// The program's own message box: Windows message-box flags and result codes,
// Bulgarian button captions from the interface texts, the user's font.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace modMsgBox {

// Flags (the Windows message-box values).
enum : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
// Results.
enum : int { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// The title that stands for the application title.
inline constexpr const char *kAppTitleMarker = "$$$###";

// Shows a modal message; title "$$$###" is replaced by the application title, also in
// the caller's variable. Returns 1 (OK), 2 (Cancel, also Esc without a cancel button),
// 6 (Yes) or 7 (No), by the button pressed.
int MessageBox(const QString &text, int flags, QString &title);
int MessageBox(const QString &text, int flags = 0, const QString &title = QString::fromLatin1(kAppTitleMarker));

// Builds and shows the window: picture index 0 critical, 1 question, 2 exclamation,
// 3 information, below 0 none; returns the caption of the pressed button, "" for none.
QString MessageBoxEx(const QString &text, int picture, const QString &title, const QString &caption1, bool visible1,
                     const QString &caption2, bool visible2, const QString &caption3, bool visible3, int defaultIndex,
                     int cancelIndex);

// The application title ("Варникор" unless the application sets a display name).
QString AppTitle();

// Height of the window in twips for a text of `chars` characters.
int FitHeightTwips(int chars, int twipsPerPixel = 15);

// Applies the user font to a window; the message box sets size 10 on its controls after
// it. Installed by the user-font object; without it the application font is used.
using FontHook = std::function<void(QWidget *form)>;
void setFontHook(FontHook hook);

// Answers messages without showing them (tests, and start-up without a display):
// gets the text, flags and final title and returns the result code.
using Interceptor = std::function<int(const QString &text, int flags, const QString &title)>;
void setInterceptor(Interceptor interceptor);

} // namespace modMsgBox

// The window of one message; made, shown and destroyed by MessageBoxEx.
class frmMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmMessage(QWidget *parent = nullptr);

    // The caption of the button pressed; "" when none was.
    QString DialogResult;
    // The index of the button pressed (0 rightmost), -1 for none.
    int pressedIndex = -1;
    QString msgTitle;

    QLabel *lblText = nullptr;
    QLabel *pic = nullptr;
    QPushButton *cmdBtn[3] = {nullptr, nullptr, nullptr};

    void setText(const QString &text);
    void setPicture(int index);
    void setButtons(int defaultIndex, int cancelIndex);
    int cancelIndex() const { return m_cancel; }

    // Esc: the cancel button when there is one, else closes without an answer.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FitHeight();
    void applyFont();
    void press(int index);

    int m_cancel = -1;
};
