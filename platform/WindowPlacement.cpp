/*
 * Carries window places and sizes between the settings, in twips, and live windows, in pixels.
 * Reading goes through storedTwips, the pixel conversion and then the checks of read() against the
 * area from areaFor. Place and size are judged apart, so one can be restored when the other is
 * rejected.
 */
#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <cmath>

#include "platform/Twips.h"
#include "platform/VForm.h"
#include "core/clsOptions.h"

namespace {

// A stored twips value in pixels; nullopt for empty, not a number, negative or absurd.
std::optional<int> pixels(const QString &key)
{
    const auto twips = WindowPlacement::storedTwips(key);
    if (!twips || *twips < 0)
        return std::nullopt;
    return Twips::toPixels(*twips);
}

} // namespace

namespace WindowPlacement {

std::optional<int> storedTwips(const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    QString text = ModStaticOptions::GetOptions().DBProperty(key).trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    // The range is checked while the value is still a double, so the cast below cannot overflow;
    // it drops the fraction, so "1,5" gives 1.
    if (!ok || !std::isfinite(v) || v < -1e7 || v > 1e7)
        return std::nullopt;
    return int(v);
}

int topAboveBottom(int twips, int mainHeight)
{
    // If the main window's height comes to 12000 twips, a top of 8001 becomes 120 while 8000
    // stays.
    return twips > Twips::fromPixels(mainHeight) - 4000 ? 120 : twips;
}

Stored read(const PlacementKeys &keys, const QRect &area)
{
    Stored s;
    const auto top = pixels(keys.top);
    const auto left = pixels(keys.left);
    if (top && left) {
        // Places are in the area's own coordinates (the MDI area's, or the screen's).
        const QPoint p(*left, *top);
        // An empty area switches the check off. Otherwise just the top-left corner has to lie
        // inside; the window may still reach over the edge.
        if (area.isEmpty() || area.contains(p))
            s.pos = p;
    }
    const auto width = pixels(keys.width);
    const auto height = pixels(keys.height);
    if (width && height && *width >= 50 && *height >= 30
        && (area.isEmpty() || (*width <= area.width() && *height <= area.height())))
        s.size = QSize(*width, *height);
    return s;
}

QRect areaFor(const VForm *form)
{
    if (form && form->kind() == VForm::MdiChild) {
        // The rectangle starts at 0, 0 because a subwindow's position counts from the viewport's
        // corner, not from the screen's.
        if (QMdiArea *a = VForm::mainArea())
            return QRect(QPoint(0, 0), a->viewport()->size());
        return QRect();
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void restore(VForm *form, const PlacementKeys &keys)
{
    if (!form)
        return;
    const QRect area = areaFor(form);
    const Stored s = read(keys, area);
    if (s.size)
        form->resize(*s.size);
    if (s.pos)
        form->move(*s.pos);
}

void save(const VForm *form, const PlacementKeys &keys)
{
    if (!form)
        return;
    // Inside the MDI area the frame holds the place, as the form's own position is relative to
    // that frame. The size below is still the form's.
    const QWidget *w = form->subWindow() ? static_cast<const QWidget *>(form->subWindow()) : form;
    if (w->isMinimized() || w->isMaximized())
        return;
    // The place is one change: a kill while it is written leaves the old place whole.
    QList<QPair<QString, QString>> values;
    auto put = [&](const QString &key, int px) {
        if (!key.isEmpty())
            values.append({key, QString::number(Twips::fromPixels(px))});
    };
    put(keys.top, w->y());
    put(keys.left, w->x());
    // Width and height go together: with either key empty, neither is written.
    if (!keys.width.isEmpty() && !keys.height.isEmpty()) {
        put(keys.width, form->width());
        put(keys.height, form->height());
    }
    ModStaticOptions::GetOptions().setDBProperties(values);
}

} // namespace WindowPlacement
