/*
 * Holds the program's day and timer factor in two variables read on every call; a default QDate is
 * invalid, so the system date applies until setToday().
 */
#include "core/Clock.h"

#include <cmath>

namespace Clock {

namespace {
QDate g_fixedDay;
double g_scale = 1.0;
} // namespace

QDate today()
{
    return g_fixedDay.isValid() ? g_fixedDay : QDate::currentDate();
}

QDateTime now()
{
    QDateTime t = QDateTime::currentDateTime();
    if (g_fixedDay.isValid())
        t.setDate(g_fixedDay);
    return t;
}

void setToday(const QDate &day)
{
    g_fixedDay = day;
}

int interval(int ms)
{
    if (ms <= 0)
        return 0;
    // Rounds halves away from zero: 25 ms at 0.5 gives 13.
    return static_cast<int>(std::lround(ms * g_scale));
}

void setIntervalScale(double scale)
{
    g_scale = scale < 0 ? 0 : scale;
}

double intervalScale()
{
    return g_scale;
}

} // namespace Clock
