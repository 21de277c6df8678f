/*
 * Walks the widget tree below a window and collects its layout faults as lines of text.
 * layoutFaults hands an empty list to walk, which gathers the shown children of a control, checks
 * their place and text, goes down into them and then compares them pairwise. The functions append
 * to that one list, so the faults inside a control stand before the overlaps of that control with
 * its siblings. Sizes are read as they stand and no layout is triggered here, so the window must
 * have its final layout before the call.
 */
#pragma once

// What a window shows badly laid out, measured by the fonts of its controls: a text cut by
// its control's width or height, controls that run into one another, and controls that
// stick out of the control that holds them. The inside of composite controls (lists,
// pages, combo and spin boxes, tab bars) is theirs and is not looked into.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenuBar>
#include <QPair>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>

namespace layout_faults {

// Exceptions granted by the caller. The pointers are compared by address and not followed; a
// default-built object grants none.
struct Allowed {
    // Pairs of sibling controls that may lie over one another (a marker over a page).
    QList<QPair<const QWidget *, const QWidget *>> overlaps;
    // Combo boxes whose entries may be longer than the box (titles of acts).
    QSet<const QWidget *> longEntries;
};

inline QString nameOf(const QWidget *w)
{
    const QString n = w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) + (n.isEmpty() ? QString() : QLatin1Char(' ') + n);
}

inline QString sizeText(const QSize &s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

inline QString plain(QString text)
{
    // A single "&" marks the mnemonic and is not drawn.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // The doubled "&&" is parked as character 1 while the single ones go: "Save && &Close" ends as
    // "Save & Close". Without the parking both signs of a pair would vanish.
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Tells walk where to stop going down; the control itself still gets its text and overlap checks.
// The casts match subclasses too, so the contents of a QScrollArea are left out as well.
inline bool composite(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w)
           || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QMenuBar *>(w)
           || qobject_cast<const QProgressBar *>(w) || qobject_cast<const QAbstractButton *>(w);
}

// The text faults of one control.
inline void textFaults(const QWidget *w, const Allowed &allowed, QStringList &out)
{
    const QSize size = w->size();
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        // A null pixmap has cache key 0, so another key means that the label shows a picture.
        if (l->text().isEmpty() || l->pixmap().cacheKey() != 0)
            return;
        if (l->wordWrap()) {
            // Wrapped text adapts to the width, so the height at the present width decides: a
            // 200x30 label whose text needs 48 px at width 200 is a fault.
            const int need = l->heightForWidth(size.width());
            if (need > size.height())
                out << QStringLiteral("%1 \"%2\": needs %3 px of height, has %4").arg(nameOf(w), l->text()).arg(need).arg(size.height());
        } else if (l->sizeHint().width() > size.width() || l->sizeHint().height() > size.height()) {
            out << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(nameOf(w), l->text(), sizeText(l->sizeHint()), sizeText(size));
        }
        return;
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        const auto *b = static_cast<const QAbstractButton *>(w);
        // The hint covers the indicator and its gap as well as the text.
        const QSize need = b->sizeHint();
        if (!b->text().isEmpty() && (need.width() > size.width() || need.height() > size.height()))
            out << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(nameOf(w), b->text(), sizeText(need), sizeText(size));
        return;
    }
    if (const auto *b = qobject_cast<const QPushButton *>(w)) {
        if (b->text().isEmpty())
            return;
        // The size hint of a push button includes padding it can do without, so the bare text is
        // measured against the room the style leaves inside the frame.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        // A style may reserve a default frame around such buttons, which shrinks the contents
        // rectangle.
        if (b->autoDefault() || b->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const QFontMetrics fm = b->fontMetrics();
        const int textWidth = fm.horizontalAdvance(plain(b->text()));
        if (textWidth > inside.width() || fm.height() > inside.height())
            out << QStringLiteral("%1 \"%2\": text %3x%4 in %5").arg(nameOf(w), b->text()).arg(textWidth).arg(fm.height()).arg(sizeText(inside.size()));
        return;
    }
    if (const auto *g = qobject_cast<const QGroupBox *>(w)) {
        if (g->title().isEmpty())
            return;
        // Two average characters allow for the title's inset: a 90 px title with 7 px characters
        // needs 104 px.
        const int need = g->fontMetrics().horizontalAdvance(plain(g->title())) + 2 * g->fontMetrics().averageCharWidth();
        if (need > size.width())
            out << QStringLiteral("%1 \"%2\": title needs %3 px, has %4").arg(nameOf(w), g->title()).arg(need).arg(size.width());
        return;
    }
    if (const auto *c = qobject_cast<const QComboBox *>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const QFontMetrics fm = c->fontMetrics();
        if (fm.height() > field.height())
            out << QStringLiteral("%1: text %2 px high in %3").arg(nameOf(w)).arg(fm.height()).arg(sizeText(field.size()));
        // This waives the entry widths alone; the height has been checked by now.
        if (allowed.longEntries.contains(w))
            return;
        for (int i = 0; i < c->count(); ++i) {
            const int tw = fm.horizontalAdvance(c->itemText(i));
            if (tw > field.width()) {
                out << QStringLiteral("%1 \"%2\": %3 px wide in %4").arg(nameOf(w), c->itemText(i)).arg(tw).arg(field.width());
                // The first entry that is too wide stands for the rest, so a box yields one width
                // line at most.
                break;
            }
        }
        return;
    }
    if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
        // Long text scrolls sideways in a line edit, so its width is no fault.
        if (e->minimumSizeHint().height() > size.height())
            out << QStringLiteral("%1: needs %2 px of height, has %3").arg(nameOf(w)).arg(e->minimumSizeHint().height()).arg(size.height());
    }
}

inline bool allowedOverlap(const Allowed &allowed, const QWidget *a, const QWidget *b)
{
    // A pair counts in either order.
    for (const auto &p : allowed.overlaps)
        if ((p.first == a && p.second == b) || (p.first == b && p.second == a))
            return true;
    return false;
}

inline void walk(const QWidget *parent, const Allowed &allowed, QStringList &out)
{
    QList<const QWidget *> shown;
    for (const QObject *o : parent->children()) {
        const auto *w = qobject_cast<const QWidget *>(o);
        // Visibility is asked relative to the parent, so a window not yet shown can be examined
        // too. Child dialogs are windows with a place of their own and are skipped.
        if (!w || w->isWindow() || !w->isVisibleTo(parent) || w->size().isEmpty())
            continue;
        shown.append(w);
    }
    for (const QWidget *w : shown) {
        // Both rectangles are in the parent's coordinates: a child at x 90, 20 wide, sticks out of
        // a parent 100 wide, while one 10 wide just fits.
        if (!parent->rect().contains(w->geometry()))
            out << QStringLiteral("%1 at %2,%3 %4 sticks out of %5 (%6)")
                       .arg(nameOf(w))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(sizeText(w->size()), nameOf(parent), sizeText(parent->size()));
        textFaults(w, allowed, out);
        if (!composite(w))
            walk(w, allowed, out);
    }
    // Starting j after i compares each pair once. Controls that merely touch do not intersect:
    // with one at x 0, 50 wide, a neighbour at x 50 is fine and one at x 49 overlaps.
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()) && !allowedOverlap(allowed, shown[i], shown[j]))
                out << QStringLiteral("%1 and %2 overlap").arg(nameOf(shown[i]), nameOf(shown[j]));
}

} // namespace layout_faults

// Every fault of the window, one line each; empty when the window shows all its texts whole.
inline QStringList layoutFaults(const QWidget *window, const layout_faults::Allowed &allowed = {})
{
    QStringList out;
    layout_faults::walk(window, allowed, out);
    return out;
}
