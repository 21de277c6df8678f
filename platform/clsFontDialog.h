#pragma once

// The user's interface font: one object for the whole run (oFontDlg()), filled from
// Settings at start-up (modFunctions::LoadFontOptions), changed with the font dialog,
// and applied by every window when it loads (SetToForm).
//
// Applying a font to a form:
//   - a form whose class name is "frmMDIForm" is left alone unless bMDI is true;
//   - the face is the given one, or the user font's name when "" is given (when that is
//     empty too, the program's interface face);
//   - every control gets face, size (at most 12), bold and italic of the user font;
//     controls of the message box ("frmMessage") get size 10;
//   - tab bars (QTabBar, QTabWidget) keep their own font.

#include <QFont>
#include <QString>
#include <QVariant>

#include <cstdint>

class QWidget;

class clsFontDialog {
public:
    clsFontDialog();

    // Kept for callers that set it; nothing reads it.
    int32_t Flags = 3;

    QString FontName() const { return m_font.family(); }
    void setFontName(const QString &name);
    // The size in points, rounded to a whole number.
    int16_t FontSize() const;
    void setFontSize(double points);
    bool FontBold() const { return m_font.bold(); }
    void setFontBold(bool on);
    bool FontItalic() const { return m_font.italic(); }
    void setFontItalic(bool on);
    bool FontUnderline() const { return m_font.underline(); }
    void setFontUnderline(bool on);
    bool FontStrikeThrough() const { return m_font.strikeOut(); }
    void setFontStrikeThrough(bool on);
    // The character set the user font is stored with (204 is Cyrillic). Qt fonts are
    // Unicode: the value is kept and stored, and changes nothing on screen.
    int16_t FontCharset() const { return m_charset; }
    void setFontCharset(int charset) { m_charset = int16_t(charset); }
    // 400 normal, 700 bold (the Windows scale).
    int16_t FontWeight() const { return m_weight; }
    void setFontWeight(int weight);

    // The held font itself (callers read its family).
    const QFont &Font() const { return m_font; }
    // Copies name, size (rounded), bold, italic, underline, strikethrough and weight.
    void setFont(const QFont &font);

    // Makes the font used for windows that are not forms (SetToWindow): 12 pixels high.
    void CreateLogFont(bool unused = true);
    const QFont &hFont() const { return m_logFont; }

    // The font dialog over owner (may be null). True when the user confirmed a font:
    // name, size, bold, italic, underline, strikethrough and weight are taken from it.
    // Cancel changes nothing.
    bool Show(QWidget *owner);

    // The main window's font command: Show, then the size capped at 12, the character
    // set made 204, and the five Settings keys stored. False when the user cancelled.
    bool ChooseAndStore(QWidget *owner);

    // Applies the font to form and all its controls. Always returns false.
    bool SetToForm(QWidget *form, const QString &faceName = QString(), bool bMDI = false);
    // Applies the font to one control; false for a tab bar (left as it is) or null.
    bool SetToControl(QWidget *control, const QString &faceName = QString());
    // Gives a window the hFont() font and, when newText is a valid non-null value, that text.
    bool SetToWindow(QWidget *window, const QVariant &newText = QVariant());

    // The largest size a control receives.
    static constexpr int kMaxSize = 12;
    // The size of the message box's controls.
    static constexpr int kMessageBoxSize = 10;

private:
    QFont m_font;
    QFont m_logFont;
    double m_size = 10;
    int16_t m_charset = 1;
    int16_t m_weight = 400;
};

// The one font object of the run, created at the first call.
clsFontDialog &oFontDlg();

namespace modFunctions {

// Fills oFontDlg() from Settings (FontName, FontSize, FontCharset, FontBold, FontItalic);
// a key with an empty value receives the current value instead. Then CreateLogFont.
void LoadFontOptions();
// Stores the five font keys from oFontDlg(): name, whole size, character set, "1"/"0".
void SaveFontOptions();

} // namespace modFunctions
