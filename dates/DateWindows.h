#pragma once

// The rules of the as-of date dialog and the deadlines calendar, apart from their
// windows: which dates the as-of dialog accepts, and the statement and page of the
// deadlines of a month or a year.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class cDB;

namespace AsOfRules {

// "YYYY.MM.DD" with a two-digit month and day.
QString dateText(int year, int month, int day);
// The month of a list choice lies after today's month (the year as listed, the month 1 to 12).
bool monthAfterToday(int year, int month, const QDate &today);
// OK may be pressed: the year and month of the lists with the calendar's day lie strictly before today.
bool okEnabled(int year, int month, int day, const QDate &today);

} // namespace AsOfRules

namespace Deadlines {

// The tab keys "k1" to "k4" are the kinds "1" to "4" of tc.tp.
QString kindOf(const QString &tabKey);
// The statement of the deadlines shown: the month for "k1", "k3" and "k4", the year for
// "k2", with the as-of fragment of dated documents (its "dt.dt" read as tc's "dt").
QString Sql(int year, int month, const QString &tabKey, const QString &sDocDateWhere);
// The page body of the rows (nt, dt) in order, with the headings of the tab.
struct Row {
    QString nt;
    QString dt;
};
QString Page(const QList<Row> &rows, const QString &tabKey);
// The rows of the statement; ok false when it failed.
QList<Row> Fetch(cDB &db, const QString &sql, bool *ok = nullptr);
// The window caption: the title, a blank, the month name and the year.
QString Caption(const QString &title, int year, int month);
// The days of a month that hold a deadline of a kind (the calendar marks them).
QList<int> DaysWithDeadlines(const QList<Row> &rows, int year, int month);

} // namespace Deadlines
