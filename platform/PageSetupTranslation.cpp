#include "platform/PageSetupTranslation.h"

#include "core/Decl.h"
#include "platform/clsFontDialog.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace modFunctions {

namespace {

// The window reported just before the current one: the label of an edit field.
QPointer<QWidget> hPrevCtrl;

struct Caption {
    const char16_t *english;
    const char16_t *bulgarian;
};

const Caption kCaptions[] = {
    {u"Paper", u"Хартия"},
    {u"Si&ze:", u"Големина"},
    {u"&Source:", u"Табла"},
    {u"Headers and Footers", u"Начало и Край"},
    {u"Orientation", u"Ориентация"},
    {u"P&ortrait", u"Портрет"},
    {u"L&andscape", u"Пейзаж"},
    {u"Margins (inches)", u"Отместване (инч)"},
    {u"&Left:", u"Ляво"},
    {u"&Right:", u"Дясно"},
    {u"&Top:", u"Горе"},
    {u"&Bottom:", u"Долу"},
    {u"OK", u"Потвърди"},
    {u"Cancel", u"Отказ"},
    {u"&Printer...", u"Принтер..."},
};

// A window's caption: a label's or button's text, a frame's title, else its window title.
QString captionOf(const QWidget *w)
{
    if (!w)
        return QString();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    return w->windowTitle();
}

// The interface font and a new caption, as the font object sets them on any window.
void setCaption(QWidget *w, const QString &text)
{
    if (!w)
        return;
    oFontDlg().SetToWindow(w, text);
    if (auto *g = qobject_cast<QGroupBox *>(w))
        g->setTitle(text); // a frame keeps its caption in its title
}

} // namespace

void TranslatePageSetupWindow(QWidget *hDlgWnd, const QString &strClass, QWidget *hCtrlWnd,
                              const QString &strText)
{
    Decl::WriteDebugLog(QStringLiteral("Try to translate"));
    if (strText == QLatin1String("Page Setup")) {
        setCaption(hDlgWnd, QStringLiteral("Форматиране на страница"));
    } else {
        bool done = false;
        for (const Caption &c : kCaptions) {
            if (strText == QStringView(c.english)) {
                setCaption(hCtrlWnd, QString::fromUtf16(c.bulgarian));
                done = true;
                break;
            }
        }
        if (!done && strClass == QLatin1String("Edit") && hCtrlWnd) {
            const QString label = captionOf(hPrevCtrl.data());
            const bool header = label == QLatin1String("&Header");
            const bool footer = label == QLatin1String("&Footer");
            if (header || footer) {
                setCaption(hPrevCtrl.data(), header ? QStringLiteral("Начало") : QStringLiteral("Край"));
                setCaption(hCtrlWnd, header ? QStringLiteral("Варникор") : QStringLiteral(""));
                hCtrlWnd->setEnabled(false);
            }
        }
    }
    hPrevCtrl = hCtrlWnd;
}

} // namespace modFunctions
