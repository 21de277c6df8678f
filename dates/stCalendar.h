#pragma once

// stCalendar: the self-drawn month control. One month as a 7 x 7 grid: a header
// row of weekday names (Monday first) and six week rows. Everything is drawn to
// an off-screen image of the control, from which it repaints; all geometry is in
// twips (15 to a pixel) inside the border.
//
// Contract for hosts:
// - Cells are numbered 0 to 48 row by row (cell = 7 * row + column); day d of the
//   shown month lies in cell d + dayOffset(). The per-cell tables have 50 entries;
//   entry 49 lies outside the grid and is never drawn.
// - Events are raised synchronously inside the call that causes them, with no guard
//   against a handler that calls back in. DayClicked carries Cancel as a pointer:
//   connect it directly (the default for objects of one thread).
// - Day arguments outside 1 to DayCount() are ignored by every member, so no empty
//   cell ever becomes a day cell and no press reports a day the month lacks.
// - The interface members redraw the whole grid; a press redraws only the cells it
//   changes.

#include <QFont>
#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <QWidget>

#include <array>
#include <cstdint>

class stCalendar : public QWidget {
    Q_OBJECT
public:
    enum CellState : int32_t { StateHeader = 0, StateEmpty = 1, StateDay = 2, StateSelected = 3 };
    static constexpr int kCells = 50;

    explicit stCalendar(QWidget *parent = nullptr);

    // Sets (OnOff true) or clears mark MarkTpe (clamped to 0..3) of the day's cell;
    // no redraw and no event (call CalendarRedraw afterwards).
    void DayMarking(int16_t iDay, int16_t MarkTpe, bool &OnOff);
    // Makes the day's cell selected or day, leaving other cells, selCell and cDay;
    // redraws and raises Change.
    void DaySelect(int16_t iDay, bool OnOff);
    bool IsDaySel(int16_t iDay) const;
    // Redraws the whole grid.
    void CalendarRedraw();

    // 0 none, 1 fixed single.
    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t value);
    // Drawing styles 0 to 5 of header, day, selected and empty cells; others draw nothing.
    int32_t ViewHeaderCell() const { return m_viewHeaderCell; }
    void setViewHeaderCell(int32_t value);
    int32_t ViewDayCell() const { return m_viewDayCell; }
    void setViewDayCell(int32_t value);
    int32_t ViewSelCell() const { return m_viewSelCell; }
    void setViewSelCell(int32_t value);
    // Characters of each weekday name shown, 1 to 15.
    int32_t ViewHeaderChar() const { return m_viewHeaderChar; }
    void setViewHeaderChar(int32_t value);
    // 0 Dutch, 1 French, 2 English, 3 Bulgarian; any other value writes no names.
    int32_t ViewHeaderLang() const { return m_viewHeaderLang; }
    void setViewHeaderLang(int32_t value);
    int32_t ViewEmptyCell() const { return m_viewEmptyCell; }
    void setViewEmptyCell(int32_t value);
    // 0 one day, 1 several days.
    int32_t SelectionType() const { return m_selectionType; }
    void setSelectionType(int32_t value);

    // Colour values with red in the lowest byte and blue in the third.
    static constexpr uint32_t kMagenta = 0xFF00FF, kRed = 0x0000FF, kCyan = 0xFFFF00, kGreen = 0x00FF00;
    // The colours of marks 1 to 4; an omitted argument takes its default. No redraw.
    void SetMarkColors(uint32_t m1 = kMagenta, uint32_t m2 = kRed, uint32_t m3 = kCyan, uint32_t m4 = kGreen);
    uint32_t markColor(int mark) const { return m_markColor[static_cast<size_t>(qBound(0, mark, 3))]; }

    int32_t DayCount() const { return m_dayCount; }

    // Clamped to 1500..3000; rebuilds the month.
    int16_t cYear() const { return m_cYear; }
    void setCYear(int16_t value);
    // Clamped to 1..12; a current day above 28 first becomes 1; rebuilds the month.
    int16_t cMonth() const { return m_cMonth; }
    void setCMonth(int16_t value);
    // The current day; a day the month lacks is ignored.
    int16_t cDay() const { return m_cDay; }
    void setCDay(int16_t value);

    // Selects every day of week row WeekInMonth (1 to 6) and no other, in several-days selection.
    void WeekSelectAll(int16_t WeekInMonth);
    // The selected days in ascending order; vDays is left as passed when none is selected.
    void getSelectedDays(QVector<int16_t> &vDays) const;

    // The persisted properties by name, each omitted when equal to its default.
    QVariantMap WriteProperties() const;
    // Applies stored properties as stored (names compared without regard to case),
    // a missing one taking its default; then builds the month.
    void ReadProperties(const QVariantMap &props);

    // The grid as built: for hosts that look at cells, and for tests.
    QString cellText(int index) const;
    int32_t cellState(int index) const;
    uint16_t cellMark(int index) const;
    int16_t dayOffset() const { return m_dayOffset; }
    int16_t firstWeekday() const { return m_firstWeekday; }
    // The cell that single selection treats as selected; -1 when the month lacks cDay.
    int selCell() const { return m_selCell; }
    float cellWidth() const;
    float cellHeight() const;
    // The off-screen image the control paints from (its inner area).
    const QImage &surface() const;
    // The cell a press at (x, y) twips inside the border hits, or -1.
    int cellAt(double x, double y) const;
    // A press at (x, y) twips with the toolkit's button (1 left, 2 right, 4 middle)
    // and shift (1 shift, 2 ctrl, 4 alt) values.
    void pressAt(double x, double y, int button, int shift);

    QSize sizeHint() const override;

signals:
    // A press on a day: set *Cancel to true to stop it (no selection change, no Change).
    void DayClicked(int Button, int Shift, int iDay, bool *Cancel);
    void Change();
    // A persisted property was set.
    void PropertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Rect {
        int x, y, w, h;
    };
    void BuildMonth();
    void FillHeader();
    // Takes the cell size and the surface from the current size (a hidden widget gets
    // its resize event only when shown); true when they changed.
    bool recomputeSize() const;
    Rect cellRect(int index) const;
    void drawCellAt(QPainter &p, int index);
    void DrawCell(QPainter &p, int X, int Y, int W, int H, const QString &text, int32_t style);
    void DrawFrame3D(QPainter &p, int x1, int y1, int x2, int y2, bool sunken, int width);
    void DrawMarks(QPainter &p, int X, int Y, uint16_t marks);
    void fillTwips(QPainter &p, double x1, double y1, double x2, double y2, const QColor &c);
    void lineTwips(QPainter &p, double x1, double y1, double x2, double y2, const QColor &c);
    void setCell(int index, const QString &text, int32_t state);
    int dayCell(int16_t iDay) const;
    int innerOffset() const { return m_borderStyle == 1 ? 1 : 0; }

    std::array<QString, kCells> m_cellText;
    std::array<int32_t, kCells> m_cellState{};
    std::array<uint16_t, kCells> m_cellMark{};
    std::array<uint32_t, 4> m_markColor{};
    mutable float m_cellWidth = 0;
    mutable float m_cellHeight = 0;
    int16_t m_firstWeekday = 1;
    int16_t m_dayOffset = 6;
    int m_selCell = -1;
    int16_t m_cYear = 2000;
    int16_t m_cMonth = 1;
    int16_t m_cDay = 1;
    int32_t m_selectionType = 0;
    int32_t m_dayCount = 31;
    int32_t m_viewHeaderCell = 2;
    int32_t m_viewDayCell = 0;
    int32_t m_viewSelCell = 1;
    int32_t m_viewEmptyCell = 3;
    int32_t m_viewHeaderChar = 3;
    int32_t m_viewHeaderLang = 2;
    int16_t m_borderStyle = 0;
    QColor m_foreColor;
    mutable QImage m_surface;
    bool m_reading = false;
};
