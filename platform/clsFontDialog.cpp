#include "platform/clsFontDialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontDialog>
#include <QListView>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/Decl.h"
#include "core/SettingKeys.h"
#include "platform/VForm.h"
#include "core/clsOptions.h"

namespace {

// The class name a form goes by: the window class name of a VForm, else the C++ class.
QString typeName(const QWidget *w)
{
    if (const auto *form = qobject_cast<const VForm *>(w))
        return form->className();
    return QString::fromLatin1(w->metaObject()->className());
}

bool isTabStrip(const QWidget *w)
{
    return qobject_cast<const QTabBar *>(w) || qobject_cast<const QTabWidget *>(w);
}

// A widget that is a form of its own (not a control of the form being walked).
bool isOtherForm(const QWidget *w)
{
    return w->isWindow() || qobject_cast<const VForm *>(w) || qobject_cast<const QMdiSubWindow *>(w);
}

// The form a control belongs to: the nearest VForm or top-level window above it.
const QWidget *parentForm(const QWidget *control)
{
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const VForm *>(w) || w->isWindow())
            return w;
    }
    return nullptr;
}

bool isMessageBox(const QWidget *form)
{
    return form
        && (typeName(form) == QLatin1String("frmMessage")
            || form->objectName() == QLatin1String("frmMessage"));
}

// The controls of a form in child order; other forms and the inside of tab bars are not walked.
void collectControls(QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || isOtherForm(w))
            continue;
        out.append(w);
        if (!qobject_cast<QTabBar *>(w))
            collectControls(w, out);
    }
}

// Makes a widget's current font its own, so that a change of its parent's font passes it by.
void pinFont(QWidget *w)
{
    QFont f = w->font();
    f.setResolveMask(QFont::AllPropertiesResolved);
    w->setFont(f);
}

double clampedSize(double size)
{
    return std::min(size, double(clsFontDialog::kMaxSize));
}

// A face name on a font. The stored names are those of Windows interface fonts ("MS Sans
// Serif", "Arial"): where the face is missing, the fallback is a sans-serif face, not the
// first face of any kind that the font system finds for each script.
void setFace(QFont &font, const QString &name)
{
    font.setFamily(name);
    font.setStyleHint(QFont::SansSerif);
}

// The face put on a window or a control. No name is the program's own interface face, not a
// font without a family, which the font system answers with the first face it has of any kind.
void applyFace(QFont &font, const QString &name)
{
    setFace(font, name.isEmpty() ? QFontInfo(QApplication::font()).family() : name);
}

int16_t roundWhole(double v)
{
    return int16_t(std::nearbyint(v));
}

} // namespace

clsFontDialog::clsFontDialog()
{
    m_font.setFamily(QString());
    m_font.setPointSizeF(10);
    m_size = 10;
    m_charset = 1;
    m_weight = 400;
    m_font.setWeight(QFont::Normal);
}

void clsFontDialog::setFontName(const QString &name)
{
    setFace(m_font, name);
}

int16_t clsFontDialog::FontSize() const
{
    return roundWhole(m_size);
}

void clsFontDialog::setFontSize(double points)
{
    m_size = points;
    if (points > 0)
        m_font.setPointSizeF(points);
}

void clsFontDialog::setFontBold(bool on)
{
    setFontWeight(on ? 700 : 400);
}

void clsFontDialog::setFontItalic(bool on)
{
    m_font.setItalic(on);
}

void clsFontDialog::setFontUnderline(bool on)
{
    m_font.setUnderline(on);
}

void clsFontDialog::setFontStrikeThrough(bool on)
{
    m_font.setStrikeOut(on);
}

void clsFontDialog::setFontWeight(int weight)
{
    m_weight = int16_t(weight);
    m_font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
}

void clsFontDialog::setFont(const QFont &font)
{
    setFontName(font.family());
    setFontSize(std::nearbyint(font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pointSize())));
    setFontWeight(font.weight());
    setFontItalic(font.italic());
    setFontUnderline(font.underline());
    setFontStrikeThrough(font.strikeOut());
}

void clsFontDialog::CreateLogFont(bool)
{
    QFont f;
    applyFace(f, FontName());
    f.setPixelSize(12);
    f.setWeight(FontBold() ? QFont::Bold : QFont::Normal);
    f.setItalic(FontItalic());
    f.setUnderline(FontUnderline());
    f.setStrikeOut(FontStrikeThrough());
    m_logFont = f;
}

namespace {

// In the font dialog's list of styles, the one nearest to want's slant and weight.
void pickNearestStyle(QFontDialog &dlg, const QFont &want)
{
    const QString family = dlg.currentFont().family();
    const QStringList styles = QFontDatabase::styles(family);
    for (QListView *list : dlg.findChildren<QListView *>()) {
        QAbstractItemModel *model = list->model();
        if (!model || model->rowCount() != styles.size() || styles.isEmpty()
            || model->index(0, 0).data().toString() != styles.first())
            continue;
        int best = -1;
        int bestScore = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString style = model->index(row, 0).data().toString();
            const QFont f = QFontDatabase::font(family, style, 10);
            const bool slanted = f.style() != QFont::StyleNormal;
            // The database seldom knows a style's width: its name tells.
            static const QRegularExpression kWidth(QStringLiteral("condensed|narrow|compressed|expanded|extended"),
                                                   QRegularExpression::CaseInsensitiveOption);
            const bool narrow = (f.stretch() != 0 && f.stretch() != QFont::Unstretched) || style.contains(kWidth);
            const int score = (slanted != want.italic() ? 10000 : 0) + (narrow ? 1000 : 0)
                              + std::abs(int(f.weight()) - int(want.weight()));
            if (best < 0 || score < bestScore) {
                best = row;
                bestScore = score;
            }
        }
        if (best >= 0 && list->currentIndex().row() != best)
            list->setCurrentIndex(model->index(best, 0));
        return;
    }
}

} // namespace

bool clsFontDialog::Show(QWidget *owner)
{
    Decl::WriteDebugLog(QStringLiteral("clsFontDialog.Show"));
    QFontDialog dlg(m_font, owner);
    dlg.setOption(QFontDialog::DontUseNativeDialog, true);
    dlg.setWindowTitle(QStringLiteral("Шрифт"));
    // The dialog takes a family's first style when none is named as the one asked for
    // (our "Нормален" is no font's style name), and for many families that one is italic:
    // at the start and at each change of family the style nearest in slant and weight to
    // the font chosen so far is taken instead.
    auto wanted = std::make_shared<QFont>(m_font);
    pickNearestStyle(dlg, *wanted);
    *wanted = dlg.currentFont();
    QObject::connect(&dlg, &QFontDialog::currentFontChanged, &dlg, [&dlg, wanted](const QFont &f) {
        if (f.family() == wanted->family()) {
            *wanted = f;
            return;
        }
        const QFont before = *wanted;
        *wanted = f;
        // After the dialog has finished its own update of the lists.
        QTimer::singleShot(0, &dlg, [&dlg, wanted, before] {
            pickNearestStyle(dlg, before);
            *wanted = dlg.currentFont();
        });
    });
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dlg.selectedFont();
    setFontName(chosen.family());
    setFontSize(chosen.pointSizeF() > 0 ? chosen.pointSizeF() : double(chosen.pointSize()));
    setFontWeight(chosen.weight());
    setFontItalic(chosen.italic());
    setFontUnderline(chosen.underline());
    setFontStrikeThrough(chosen.strikeOut());
    // The dialog offers Unicode fonts only: the stored set is the Cyrillic one.
    m_charset = 204;
    CreateLogFont(true);
    return true;
}

bool clsFontDialog::ChooseAndStore(QWidget *owner)
{
    if (!Show(owner))
        return false;
    if (m_size > kMaxSize)
        setFontSize(kMaxSize);
    if (m_charset != 204)
        m_charset = 204;
    modFunctions::SaveFontOptions();
    return true;
}

bool clsFontDialog::SetToForm(QWidget *form, const QString &faceName, bool bMDI)
{
    if (!form)
        return false;
    if (typeName(form) == QLatin1String("frmMDIForm") && !bMDI)
        return false;
    const QString name = faceName.isEmpty() ? FontName() : faceName;

    QList<QWidget *> controls;
    collectControls(form, controls);
    // Tab strips keep the font they have now, whatever the form gets.
    for (QWidget *w : std::as_const(controls)) {
        if (isTabStrip(w))
            pinFont(w);
    }

    QFont formFont = form->font();
    applyFace(formFont, name);
    form->setFont(formFont);
    form->update();

    for (QWidget *w : std::as_const(controls))
        SetToControl(w, faceName);
    return false;
}

bool clsFontDialog::SetToControl(QWidget *control, const QString &faceName)
{
    if (!control || isTabStrip(control))
        return false;
    QFont f = control->font();
    applyFace(f, faceName.isEmpty() ? FontName() : faceName);
    if (isMessageBox(parentForm(control)))
        f.setPointSize(kMessageBoxSize);
    else if (m_size > 0)
        f.setPointSizeF(clampedSize(m_size));
    f.setBold(FontBold());
    f.setItalic(FontItalic());
    control->setFont(f);
    return true;
}

bool clsFontDialog::SetToWindow(QWidget *window, const QVariant &newText)
{
    if (!window)
        return false;
    window->setFont(m_logFont);
    if (newText.isValid() && !newText.isNull()) {
        const QString text = newText.toString();
        if (window->metaObject()->indexOfProperty("text") >= 0)
            window->setProperty("text", text);
        else
            window->setWindowTitle(text);
    }
    return true;
}

clsFontDialog &oFontDlg()
{
    static clsFontDialog *instance = new clsFontDialog;
    return *instance;
}

namespace modFunctions {

namespace {

// The numeric value of a text's leading number ("9.6 pt" is 9.6, "abc" is 0).
double leadingNumber(const QString &text)
{
    QString digits;
    int i = 0;
    const QString t = text.trimmed();
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        digits += t[i++];
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            digits += c;
        } else
            break;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void LoadFontOptions()
{
    Decl::WriteDebugLog(QStringLiteral("reading fontoptions"));
    clsOptions &opt = ModStaticOptions::GetOptions();
    clsFontDialog &font = oFontDlg();

    const QString name = opt.DBProperty(SettingKey::FontName);
    if (!name.isEmpty())
        font.setFontName(name);
    else
        opt.setDBProperty(SettingKey::FontName, font.FontName());

    const QString size = opt.DBProperty(SettingKey::FontSize);
    if (!size.isEmpty())
        font.setFontSize(roundWhole(leadingNumber(size)));
    else
        opt.setDBProperty(SettingKey::FontSize, QString::number(font.FontSize()));

    const QString charset = opt.DBProperty(SettingKey::FontCharset);
    if (!charset.isEmpty())
        font.setFontCharset(roundWhole(leadingNumber(charset)));
    else
        opt.setDBProperty(SettingKey::FontCharset, QString::number(font.FontCharset()));

    const QString bold = opt.DBProperty(SettingKey::FontBold);
    if (!bold.isEmpty())
        font.setFontBold(leadingNumber(bold) > 0);
    else
        opt.setDBProperty(SettingKey::FontBold, flag(font.FontBold()));

    const QString italic = opt.DBProperty(SettingKey::FontItalic);
    if (!italic.isEmpty())
        font.setFontItalic(leadingNumber(italic) > 0);
    else
        opt.setDBProperty(SettingKey::FontItalic, flag(font.FontItalic()));

    font.CreateLogFont(true);
}

void SaveFontOptions()
{
    clsOptions &opt = ModStaticOptions::GetOptions();
    const clsFontDialog &font = oFontDlg();
    opt.setDBProperty(SettingKey::FontName, font.FontName());
    opt.setDBProperty(SettingKey::FontSize, QString::number(font.FontSize()));
    opt.setDBProperty(SettingKey::FontCharset, QString::number(font.FontCharset()));
    opt.setDBProperty(SettingKey::FontBold, flag(font.FontBold()));
    opt.setDBProperty(SettingKey::FontItalic, flag(font.FontItalic()));
}

} // namespace modFunctions
