/*
 * Draws one month as a grid of seven by seven cells and lets days be selected in it. The texts,
 * states and marks of the cells lie in arrays indexed row by row: 0 to 6 the weekday header, 7 to
 * 48 the places for days. BuildMonth fills them from m_cYear, m_cMonth and m_cDay, and
 * CalendarRedraw draws them into the image m_surface, which paintEvent copies to the screen. A
 * press goes through cellAt to pressAt, which repaints just the cells it changes. Cell geometry is
 * kept in twips and turned into pixels when drawn; after recomputeSize has replaced the image, the
 * grid has to be drawn again.
 */
#include "dates/stCalendar.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

#include "core/Clock.h"
#include "platform/Twips.h"

namespace {

// Rounds to the nearest whole number, halves to even.
int roundEven(double v)
{
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}

const QColor kWhite(255, 255, 255);
const QColor kLightGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);

// m_viewHeaderLang picks the row. The weeks start with Monday, in step with QDate::dayOfWeek,
// where Monday is 1; BuildMonth depends on that.
const char16_t *const kNames[4][7] = {
    {u"Maa", u"Din", u"Woe", u"Don", u"Vri", u"Zat", u"Zon"},
    {u"Lun", u"Mar", u"Mer", u"Jeu", u"Ven", u"Sam", u"Dim"},
    {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"},
    {u"Понеделник", u"Вторник", u"Сряда", u"Четвъртък", u"Петък", u"Събота", u"Неделя"},
};

QString padded(const QString &s)
{
    // The last argument also cuts longer texts, so a cell text has exactly 15 characters. Code
    // that needs the bare text trims it.
    return s.leftJustified(15, QLatin1Char(' '), true);
}

QColor fromColourValue(uint32_t v)
{
    // Red is in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

int mouseButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int shiftValue(Qt::KeyboardModifiers m)
{
    // The bits add up, so Shift with Alt gives 5.
    int v = 0;
    if (m & Qt::ShiftModifier)
        v |= 1;
    if (m & Qt::ControlModifier)
        v |= 2;
    if (m & Qt::AltModifier)
        v |= 4;
    return v;
}

} // namespace

stCalendar::stCalendar(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background with this attribute, so paintEvent has to cover the whole
    // widget with the image and, where there is one, the frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetMarkColors();
    m_foreColor = palette().color(QPalette::ButtonText);
    const QDate today = Clock::today();
    m_cYear = static_cast<int16_t>(today.year());
    m_cMonth = static_cast<int16_t>(today.month());
    m_cDay = static_cast<int16_t>(today.day());
    for (auto &t : m_cellText)
        t = padded(QString());
    recomputeSize();
    BuildMonth();
}

QSize stCalendar::sizeHint() const
{
    return QSize(Twips::toPixels(3495), Twips::toPixels(2655));
}

// ---- geometry ----

bool stCalendar::recomputeSize() const
{
    const int off = innerOffset();
    const int wPx = qMax(1, width() - 2 * off);
    const int hPx = qMax(1, height() - 2 * off);
    // True means that the image is new and its pixels undefined, so the caller must redraw. With
    // an unchanged size the old image and cell sizes stay.
    if (m_surface.size() == QSize(wPx, hPx))
        return false;
    // One pixel is held back before dividing by seven, which leaves a strip at the right and
    // bottom. At 15 twips to a pixel, a surface 211 pixels wide gives (3165 - 15) / 7 = 450 twips,
    // or 30 pixels, for a cell.
    m_cellWidth = static_cast<float>(wPx * Twips::kPerPixel - Twips::kPerPixel) / 7.0f;
    m_cellHeight = static_cast<float>(hPx * Twips::kPerPixel - Twips::kPerPixel) / 7.0f;
    m_surface = QImage(wPx, hPx, QImage::Format_RGB32);
    return true;
}

float stCalendar::cellWidth() const
{
    // Qt holds back the resize event of a hidden widget, so the size may have changed without a
    // redraw. The other readers of the geometry and the image check in the same way.
    if (recomputeSize())
        const_cast<stCalendar *>(this)->CalendarRedraw();
    return m_cellWidth;
}

float stCalendar::cellHeight() const
{
    if (recomputeSize())
        const_cast<stCalendar *>(this)->CalendarRedraw();
    return m_cellHeight;
}

const QImage &stCalendar::surface() const
{
    if (recomputeSize())
        const_cast<stCalendar *>(this)->CalendarRedraw();
    return m_surface;
}

stCalendar::Rect stCalendar::cellRect(int index) const
{
    const int row = index / 7;
    const int col = index % 7;
    // Positions are rounded from the exact width, not added up from the rounded one, so errors do
    // not grow: at 450.7 twips column 6 starts at 2704, not at 6 * 451 = 2706.
    return {roundEven(double(m_cellWidth) * col), roundEven(double(m_cellHeight) * row), roundEven(m_cellWidth),
            roundEven(m_cellHeight)};
}

int stCalendar::cellAt(double x, double y) const
{
    if (recomputeSize())
        const_cast<stCalendar *>(this)->CalendarRedraw();
    const int cw = roundEven(m_cellWidth);
    const int ch = roundEven(m_cellHeight);
    // Negative positions come from presses on the frame, which lies outside the surface; the size
    // checks also keep the divisions below from dividing by zero.
    if (cw <= 0 || ch <= 0 || x < 0 || y < 0)
        return -1;
    const int row = roundEven(y) / ch;
    const int col = roundEven(x) / cw;
    // The strip right of and below the grid belongs to no cell.
    if (row > 6 || col > 6)
        return -1;
    // With cells of 450 by 300 twips, a press at x 1000, y 500 is in row 1, column 2, which is
    // cell 9.
    return 7 * row + col;
}

int stCalendar::dayCell(int16_t iDay) const
{
    if (iDay < 1 || iDay > m_dayCount)
        return -1;
    // When the 1st is a Wednesday, m_dayOffset is 8 and the 1st lies in cell 9, the third of the
    // first day row. A real month reaches at most 43, when its 31 days begin on a Sunday.
    const int idx = iDay + m_dayOffset;
    if (idx < 7 || idx > 48)
        return -1;
    return idx;
}

// ---- the grid ----

void stCalendar::setCell(int index, const QString &text, int32_t state)
{
    m_cellText[static_cast<size_t>(index)] = padded(text);
    m_cellState[static_cast<size_t>(index)] = state;
}

void stCalendar::BuildMonth()
{
    // Marks go too, so after a change of month or year they have to be set again with DayMarking.
    // Of a multiple selection only m_cDay is selected again.
    for (int i = 0; i < kCells; ++i) {
        m_cellText[static_cast<size_t>(i)] = padded(QString());
        m_cellState[static_cast<size_t>(i)] = StateHeader;
        m_cellMark[static_cast<size_t>(i)] = 0;
    }
    const QDate first(m_cYear, m_cMonth, 1);
    const QDate next = first.addMonths(1);
    m_firstWeekday = static_cast<int16_t>(first.dayOfWeek());
    FillHeader();
    // Stays -1 when m_cDay does not occur in the month; then no cell is selected.
    m_selCell = -1;
    // The places run from blanks before the 1st through the days to blanks after the last one. The
    // step from Before to Inside does not leave the round, so the 1st is written into the very
    // cell where its weekday was found.
    enum { Before, Inside, After } phase = Before;
    QDate current;
    for (int i = 1; i <= 42; ++i) {
        const int cell = i + 6;
        if (phase == Before) {
            if (i == m_firstWeekday) {
                // Cell i + 6 holds day 1, hence an offset of i + 5 for dayCell.
                m_dayOffset = static_cast<int16_t>(i + 5);
                current = first;
                phase = Inside;
            } else {
                setCell(cell, QStringLiteral("   "), StateEmpty);
                continue;
            }
        }
        if (phase == Inside) {
            if (current >= next) {
                phase = After;
            } else {
                const int d = current.day();
                const bool sel = d == m_cDay;
                setCell(cell, QString::number(d), sel ? StateSelected : StateDay);
                if (sel)
                    m_selCell = cell;
                current = current.addDays(1);
                continue;
            }
        }
        setCell(cell, QStringLiteral("   "), StateEmpty);
    }
    // The day before the next 1st gives the length, leap years included: 29 for February 2024.
    m_dayCount = next.addDays(-1).day();
    CalendarRedraw();
}

void stCalendar::FillHeader()
{
    // Another language number leaves the header texts as they are.
    if (m_viewHeaderLang >= 0 && m_viewHeaderLang <= 3) {
        for (int c = 0; c < 7; ++c) {
            const QString name = QString::fromUtf16(kNames[m_viewHeaderLang][c]);
            // The lower limit matters because ReadProperties stores the length unchecked, and
            // QString::left returns the whole name for a negative number.
            m_cellText[static_cast<size_t>(c)] = padded(name.left(qMax(0, int(m_viewHeaderChar))));
        }
    }
    for (int c = 0; c < 7; ++c)
        m_cellState[static_cast<size_t>(c)] = StateHeader;
}

QString stCalendar::cellText(int index) const
{
    // An index outside the grid gives an empty text; the two readers below answer it with the
    // header state and with no marks.
    return index >= 0 && index < kCells ? m_cellText[static_cast<size_t>(index)] : QString();
}

int32_t stCalendar::cellState(int index) const
{
    return index >= 0 && index < kCells ? m_cellState[static_cast<size_t>(index)] : StateHeader;
}

uint16_t stCalendar::cellMark(int index) const
{
    return index >= 0 && index < kCells ? m_cellMark[static_cast<size_t>(index)] : 0;
}

// ---- drawing ----

void stCalendar::fillTwips(QPainter &p, double x1, double y1, double x2, double y2, const QColor &c)
{
    // The edges are rounded, not the width, so neighbouring areas meet without a gap or overlap.
    // The right and bottom edges themselves are not filled.
    const int l = roundEven(x1 / Twips::kPerPixel), t = roundEven(y1 / Twips::kPerPixel);
    const int r = roundEven(x2 / Twips::kPerPixel), b = roundEven(y2 / Twips::kPerPixel);
    if (r <= l || b <= t)
        return;
    p.fillRect(QRect(l, t, r - l, b - t), c);
}

void stCalendar::lineTwips(QPainter &p, double x1, double y1, double x2, double y2, const QColor &c)
{
    // A pen of width 0 is one pixel wide under any scaling.
    p.setPen(QPen(c, 0));
    p.drawLine(QPoint(roundEven(x1 / Twips::kPerPixel), roundEven(y1 / Twips::kPerPixel)),
               QPoint(roundEven(x2 / Twips::kPerPixel), roundEven(y2 / Twips::kPerPixel)));
}

void stCalendar::DrawFrame3D(QPainter &p, int x1, int y1, int x2, int y2, bool sunken, int width)
{
    fillTwips(p, x1, y1, x2, y2, kLightGrey);
    // Dark above and left with white below and right looks pressed in; the reverse looks raised.
    // Each round of the loop draws one such frame a pixel further inside.
    const QColor first = sunken ? kDarkGrey : kWhite;
    const QColor second = sunken ? kWhite : kDarkGrey;
    for (int i = Twips::kPerPixel; i <= Twips::kPerPixel * width; i += Twips::kPerPixel) {
        lineTwips(p, x1 + i, y1 + i, x2 - i, y1 + i, first);
        lineTwips(p, x1 + i, y1 + i, x1 + i, y2 - i, first);
        lineTwips(p, x2 - i, y1 + i, x2 - i, y2 - i, second);
        lineTwips(p, x1 + i, y2 - i, x2 - i, y2 - i, second);
    }
}

void stCalendar::DrawCell(QPainter &p, int X, int Y, int W, int H, const QString &text, int32_t style)
{
    // The style setters take any number; one outside 0 to 5 draws nothing here, not even the text,
    // and leaves the background showing.
    if (style < 0 || style > 5)
        return;
    const QString t = text.trimmed();
    const QFontMetricsF fm(font());
    const double tw = fm.horizontalAdvance(t) * Twips::kPerPixel;
    const double th = fm.height() * Twips::kPerPixel;
    const double x = (W - tw) / 2 + X;
    const double y = (H - th) / 2 + Y;
    // Styles 0, 4 and 5 write in m_foreColor, the others in white.
    QColor textColour = m_foreColor;
    bool toBlack = false;
    switch (style) {
    case 0:
        fillTwips(p, X + 15, Y + 15, X + W - 15, Y + H - 15, kWhite);
        // The 15 twips left free on each side show the background and form the grid lines.
        break;
    case 1:
        fillTwips(p, X + 15, Y + 15, X + W - 15, Y + H - 15, kBlue);
        p.setPen(QPen(kWhite, 0));
        p.setBrush(Qt::NoBrush);
        // drawRect paints its outline one pixel beyond the given width and height, so one is taken
        // off to keep it within the cell.
        p.drawRect(QRect(roundEven(double(X) / Twips::kPerPixel), roundEven(double(Y) / Twips::kPerPixel),
                         roundEven(double(W) / Twips::kPerPixel) - 1, roundEven(double(H) / Twips::kPerPixel) - 1));
        textColour = kWhite;
        toBlack = true;
        break;
    case 2:
        fillTwips(p, X, Y, X + W, Y + H, kLightGrey);
        fillTwips(p, X + 15, Y + 15, X + W - 15, Y + H - 15, kDarkGrey);
        textColour = kWhite;
        toBlack = true;
        break;
    case 3:
        fillTwips(p, X + 15, Y + 15, X + W - 15, Y + H - 15, kLightGrey);
        textColour = kWhite;
        toBlack = true;
        break;
    case 4:
    case 5:
        DrawFrame3D(p, X, Y, X + W, Y + H, style == 4, 1);
        break;
    default:
        break;
    }
    if (!t.isEmpty()) {
        p.setFont(font());
        p.setPen(textColour);
        // drawText expects the baseline, not the top of the text, hence the added ascent.
        p.drawText(QPointF(x / Twips::kPerPixel, y / Twips::kPerPixel + fm.ascent()), t);
    }
    // This lasts beyond the cell: once a cell of style 1, 2 or 3 with a valid size or not has been
    // drawn, later cells of style 0, 4 or 5 use black and no longer the palette's colour. The
    // drawing order therefore affects the text colour.
    if (toBlack)
        m_foreColor = QColor(0, 0, 0);
}

void stCalendar::DrawMarks(QPainter &p, int X, int Y, uint16_t marks)
{
    const int mw = static_cast<int16_t>(roundEven(0.15 * double(m_cellWidth)));
    const int mh = static_cast<int16_t>(roundEven(0.15 * double(m_cellHeight)));
    const double cw = m_cellWidth, ch = m_cellHeight;
    // Bits 0 to 3 go clockwise from the top left corner, 45 twips inside the cell; a value of 5
    // marks top left and bottom right. A mark measures 15 percent of the cell each way.
    const double xs[4] = {X + 45.0, X + cw - mw - 45, X + cw - mw - 45, X + 45.0};
    const double ys[4] = {Y + 45.0, Y + 45.0, Y + ch - mh - 45, Y + ch - mh - 45};
    for (int b = 0; b < 4; ++b) {
        if (marks & (1u << b))
            fillTwips(p, xs[b], ys[b], xs[b] + mw, ys[b] + mh, fromColourValue(m_markColor[static_cast<size_t>(b)]));
    }
}

void stCalendar::drawCellAt(QPainter &p, int index)
{
    const Rect r = cellRect(index);
    const size_t i = static_cast<size_t>(index);
    switch (m_cellState[i]) {
    case StateHeader:
        DrawCell(p, r.x, r.y, r.w, r.h, m_cellText[i], m_viewHeaderCell);
        break;
    case StateEmpty:
        DrawCell(p, r.x, r.y, r.w, r.h, m_cellText[i], m_viewEmptyCell);
        break;
    case StateDay:
        DrawCell(p, r.x, r.y, r.w, r.h, m_cellText[i], m_viewDayCell);
        break;
    default:
        // A selected day is drawn 15 twips smaller on each side. In the default styles its outline
        // then falls on the outer edge of the white area of an ordinary day, so one covers the
        // other when pressAt repaints a single cell.
        DrawCell(p, r.x + 15, r.y + 15, r.w - 30, r.h - 30, m_cellText[i], m_viewSelCell);
        break;
    }
    // Marks come after the cell, which would otherwise paint over them.
    if (m_cellMark[i] != 0)
        DrawMarks(p, r.x, r.y, m_cellMark[i]);
}

void stCalendar::CalendarRedraw()
{
    // Must not run while another painter is open on m_surface, since Qt allows one painter at a
    // time on an image.
    recomputeSize();
    m_surface.fill(palette().color(QPalette::Button));
    QPainter p(&m_surface);
    for (int i = 0; i < 49; ++i)
        drawCellAt(p, i);
    p.end();
    update();
}

void stCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int off = innerOffset();
    p.drawImage(off, off, m_surface);
    if (off) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 0));
        p.setBrush(Qt::NoBrush);
        // The outline is drawn one pixel wider and higher than its rectangle, so the rectangle is
        // made smaller to keep it inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void stCalendar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    CalendarRedraw();
}

void stCalendar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // ReadProperties sets the font and the enabled state itself and redraws once at its end, so
    // the events it causes are passed over.
    if (m_reading)
        return;
    if (event->type() == QEvent::EnabledChange)
        emit PropertyChanged(QStringLiteral("Enabled"));
    else if (event->type() == QEvent::FontChange) {
        emit PropertyChanged(QStringLiteral("Font"));
        CalendarRedraw();
    }
}

// ---- members ----

void stCalendar::DayMarking(int16_t iDay, int16_t MarkTpe, bool &OnOff)
{
    const int idx = dayCell(iDay);
    if (idx < 0)
        return;
    // Types outside 0 to 3 take the nearest limit. Type 2 gives bit value 4, the bottom right
    // corner. Nothing is drawn here; the mark appears when its cell is next drawn.
    const int bit = 1 << qBound<int>(0, MarkTpe, 3);
    auto &m = m_cellMark[static_cast<size_t>(idx)];
    m = static_cast<uint16_t>(OnOff ? (m | bit) : (m & ~bit));
}

void stCalendar::DaySelect(int16_t iDay, bool OnOff)
{
    const int idx = dayCell(iDay);
    if (idx < 0)
        return;
    // Only the cell changes, not m_cDay or m_selCell; setCDay keeps those in step.
    m_cellState[static_cast<size_t>(idx)] = OnOff ? StateSelected : StateDay;
    CalendarRedraw();
    emit Change();
}

bool stCalendar::IsDaySel(int16_t iDay) const
{
    const int idx = dayCell(iDay);
    return idx >= 0 && m_cellState[static_cast<size_t>(idx)] == StateSelected;
}

void stCalendar::setBorderStyle(int16_t value)
{
    m_borderStyle = value == 1 ? 1 : 0;
    emit PropertyChanged(QStringLiteral("BorderStyle"));
    CalendarRedraw();
}

void stCalendar::setViewHeaderCell(int32_t value)
{
    m_viewHeaderCell = value;
    emit PropertyChanged(QStringLiteral("ViewHeaderCell"));
    CalendarRedraw();
}

void stCalendar::setViewDayCell(int32_t value)
{
    m_viewDayCell = value;
    emit PropertyChanged(QStringLiteral("ViewDayCell"));
    CalendarRedraw();
}

void stCalendar::setViewSelCell(int32_t value)
{
    m_viewSelCell = value;
    emit PropertyChanged(QStringLiteral("ViewSelCell"));
    CalendarRedraw();
}

void stCalendar::setViewEmptyCell(int32_t value)
{
    m_viewEmptyCell = value;
    emit PropertyChanged(QStringLiteral("ViewEmptyCell"));
    CalendarRedraw();
}

void stCalendar::setViewHeaderChar(int32_t value)
{
    // 15 is also the length to which padded cuts a cell text. FillHeader starts again from the
    // full names, so a larger value brings letters back.
    m_viewHeaderChar = qBound(1, value, 15);
    emit PropertyChanged(QStringLiteral("ViewHeaderChar"));
    FillHeader();
    CalendarRedraw();
}

void stCalendar::setViewHeaderLang(int32_t value)
{
    m_viewHeaderLang = value;
    emit PropertyChanged(QStringLiteral("ViewHeaderLang"));
    FillHeader();
    CalendarRedraw();
}

void stCalendar::setSelectionType(int32_t value)
{
    m_selectionType = value;
    emit PropertyChanged(QStringLiteral("SelectionType"));
    // Going to single selection reduces the selected days to m_cDay; other types keep the
    // selection as it stands.
    if (value != 0)
        return;
    const int cur = dayCell(m_cDay);
    for (int i = 7; i <= 48; ++i) {
        auto &s = m_cellState[static_cast<size_t>(i)];
        if (s == StateDay || s == StateSelected)
            s = i == cur ? StateSelected : StateDay;
    }
    // This is -1 when m_cDay is not in the month, and then the loop has left no day selected.
    m_selCell = cur;
    CalendarRedraw();
}

void stCalendar::SetMarkColors(uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4)
{
    m_markColor = {m1, m2, m3, m4};
}

void stCalendar::setCYear(int16_t value)
{
    // The limits keep the year in a range for which a month can be built.
    m_cYear = static_cast<int16_t>(qBound(1500, int(value), 3000));
    emit PropertyChanged(QStringLiteral("cYear"));
    BuildMonth();
}

void stCalendar::setCMonth(int16_t value)
{
    const int16_t m = static_cast<int16_t>(qBound(1, int(value), 12));
    // Days above 28 may be lacking in the new month, so 31 January becomes 1 February. This comes
    // before m_cMonth changes, because setCDay works on the grid of the old month.
    if (m_cDay > 28)
        setCDay(1);
    m_cMonth = m;
    emit PropertyChanged(QStringLiteral("cMonth"));
    BuildMonth();
}

void stCalendar::setCDay(int16_t value)
{
    if (value < 1 || value > m_dayCount)
        return;
    if (m_selectionType == 0) {
        // m_cDay must still hold the old day here, so it is assigned only further down. Listeners
        // to Change that read cDay during these calls get the old day; PropertyChanged for cDay
        // comes after the new one is stored.
        DaySelect(m_cDay, false);
        DaySelect(value, true);
        m_selCell = dayCell(value);
    } else {
        // With multiple selection, setting a selected day again takes it out of the selection.
        DaySelect(value, !IsDaySel(value));
    }
    m_cDay = value;
    emit PropertyChanged(QStringLiteral("cDay"));
    CalendarRedraw();
}

void stCalendar::WeekSelectAll(int16_t WeekInMonth)
{
    if (WeekInMonth < 1 || WeekInMonth > 6)
        return;
    // Multiple selection has to be on first, as single selection has room for one day only.
    setSelectionType(1);
    for (int i = 7; i <= 48; ++i) {
        auto &s = m_cellState[static_cast<size_t>(i)];
        // The header is row 0, so week 2 means cells 14 to 20. Blank cells keep their state, and a
        // week without days clears the selection.
        if (s == StateDay || s == StateSelected)
            s = i / 7 == WeekInMonth ? StateSelected : StateDay;
    }
    CalendarRedraw();
    emit Change();
}

void stCalendar::getSelectedDays(QVector<int16_t> &vDays) const
{
    int k = 0;
    for (int16_t d = 1; d <= m_dayCount; ++d) {
        if (!IsDaySel(d))
            continue;
        // The list grows as days are found and ends with exactly those days, in rising order. When
        // none is selected it stays as the caller passed it.
        vDays.resize(k + 1);
        vDays[k++] = d;
    }
}

// ---- the mouse ----

void stCalendar::mousePressEvent(QMouseEvent *event)
{
    const int off = innerOffset();
    const QPointF pos = event->position();
    // The position is cut to whole pixels, moved by the frame and turned into twips: with a frame
    // of 1 and 15 twips to a pixel, 40.7 becomes 39 * 15 = 585.
    pressAt((std::floor(pos.x()) - off) * Twips::kPerPixel, (std::floor(pos.y()) - off) * Twips::kPerPixel,
            mouseButton(event->button()), shiftValue(event->modifiers()));
}

void stCalendar::pressAt(double x, double y, int button, int shift)
{
    if (!isEnabled())
        return;
    const int index = cellAt(x, y);
    if (index < 0)
        return;
    const auto state = m_cellState[static_cast<size_t>(index)];
    if (state == StateEmpty)
        return;
    // A press on the header selects nothing and sends Change without DayClicked.
    if (state == StateHeader) {
        emit Change();
        return;
    }
    const int16_t day = static_cast<int16_t>(m_cellText[static_cast<size_t>(index)].trimmed().toInt());
    // The handler gets a pointer to this local variable, so DayClicked needs a direct connection;
    // a queued one would write after the variable is gone.
    bool cancel = false;
    // The handler may delete the calendar. self is then null and has to be tested before a member
    // is touched again.
    QPointer<stCalendar> self(this);
    emit DayClicked(button, shift, day, &cancel);
    if (!self || cancel)
        return;
    // The handler may have rebuilt the grid: the pressed cell must still hold the day.
    if (dayCell(day) != index)
        return;
    // Opened only after the signal, because the handler may redraw the grid or replace the image.
    QPainter p(&m_surface);
    auto drawState = [&](int idx, int32_t st) {
        m_cellState[static_cast<size_t>(idx)] = st;
        drawCellAt(p, idx);
    };
    if (m_selectionType == 0) {
        // A press on the day already selected has sent DayClicked but sends no Change.
        if (index == m_selCell)
            return;
        if (m_selCell >= 7 && m_selCell <= 48 && m_cellState[static_cast<size_t>(m_selCell)] == StateSelected)
            drawState(m_selCell, StateDay);
        drawState(index, StateSelected);
        m_selCell = index;
        m_cDay = day;
    } else if (m_selectionType == 1) {
        // Only type 1 switches days on and off by the mouse; under a type other than 0 and 1 a
        // press changes no cell and just sends the signals.
        drawState(index, m_cellState[static_cast<size_t>(index)] == StateSelected ? StateDay : StateSelected);
        m_cDay = day;
    }
    // The painter has to be closed before Change goes out, since a handler that sets a property of
    // the calendar redraws the same image.
    p.end();
    update();
    emit Change();
}

// ---- persisted properties ----

namespace {

struct PropDef {
    const char *name;
    QVariant def;
};

QVariant findProp(const QVariantMap &props, const char *name)
{
    for (auto it = props.cbegin(); it != props.cend(); ++it) {
        // The names are compared without regard to case; without a match the result is an invalid
        // QVariant, which the reader takes as the default.
        if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QVariant();
}

} // namespace

QVariantMap stCalendar::WriteProperties() const
{
    const QDate today = Clock::today();
    const QList<QPair<QString, QPair<QVariant, QVariant>>> rows = {
        {QStringLiteral("BorderStyle"), {int(m_borderStyle), 0}},
        {QStringLiteral("Enabled"), {isEnabled(), true}},
        {QStringLiteral("ViewHeaderCell"), {m_viewHeaderCell, 2}},
        {QStringLiteral("ViewDayCell"), {m_viewDayCell, 0}},
        {QStringLiteral("ViewSelCell"), {m_viewSelCell, 1}},
        {QStringLiteral("ViewHeaderChar"), {m_viewHeaderChar, 3}},
        {QStringLiteral("ViewHeaderLang"), {m_viewHeaderLang, 2}},
        {QStringLiteral("ViewEmptyCell"), {m_viewEmptyCell, 3}},
        {QStringLiteral("SelectionType"), {m_selectionType, 0}},
        {QStringLiteral("DayCount"), {m_dayCount, 31}},
        {QStringLiteral("cYear"), {int(m_cYear), today.year()}},
        {QStringLiteral("cMonth"), {int(m_cMonth), today.month()}},
        {QStringLiteral("cDay"), {int(m_cDay), today.day()}},
    };
    QVariantMap out;
    for (const auto &r : rows) {
        // Only values that differ from their default are written, so the defaults above and those
        // in ReadProperties have to agree. A part of the date equal to today's is left out and is
        // read back as that part of the day of reading.
        if (r.second.first != r.second.second)
            out.insert(r.first, r.second.first);
    }
    // A font equal to the parent's is left out, and without a parent none is written.
    if (parentWidget() ? font() != parentWidget()->font() : false)
        out.insert(QStringLiteral("Font"), font());
    return out;
}

void stCalendar::ReadProperties(const QVariantMap &props)
{
    const QDate today = Clock::today();
    auto num = [&](const char *name, int def) {
        const QVariant v = findProp(props, name);
        bool ok = false;
        const int n = v.toInt(&ok);
        // A missing value and one that is not a number both give the default.
        return v.isValid() && ok ? n : def;
    };
    // Keeps changeEvent quiet until the values are all in place.
    m_reading = true;
    m_borderStyle = static_cast<int16_t>(num("BorderStyle", 0));
    const QVariant en = findProp(props, "Enabled");
    setEnabled(en.isValid() ? en.toBool() : true);
    m_viewHeaderCell = num("ViewHeaderCell", 2);
    m_viewDayCell = num("ViewDayCell", 0);
    m_viewSelCell = num("ViewSelCell", 1);
    m_viewHeaderChar = num("ViewHeaderChar", 3);
    m_viewHeaderLang = num("ViewHeaderLang", 2);
    m_viewEmptyCell = num("ViewEmptyCell", 3);
    m_selectionType = num("SelectionType", 0);
    m_dayCount = num("DayCount", 31);
    // A stored date the calendar cannot show takes the limits of the setters, so the
    // month can always be built.
    m_cYear = static_cast<int16_t>(qBound(1500, num("cYear", today.year()), 3000));
    m_cMonth = static_cast<int16_t>(qBound(1, num("cMonth", today.month()), 12));
    // The day is taken without limits; if the month lacks it, BuildMonth selects no cell.
    m_cDay = static_cast<int16_t>(num("cDay", today.day()));
    // This also replaces the day count read above by the real length of the month.
    BuildMonth();
    const QVariant f = findProp(props, "Font");
    if (f.canConvert<QFont>() && f.isValid())
        setFont(f.value<QFont>());
    m_reading = false;
    // Needed because the redraw for a new font was held back while m_reading was set.
    CalendarRedraw();
}
