#pragma once

// The as-of date fragments that queries on dated data append while an as-of date
// is in force. The document logic takes them as a value, so it runs without a shell.

#include <QString>

struct DateFilter {
    bool bIsSetDate = false;
    // "" or " AND vtd<='<key>'"
    QString sLawDateWhere;
    // "" or " AND dt.dt<='<key>'"
    QString sDocDateWhere;
    // "YYYY-MM-DD" (or "YYYY.MM.DD"): today, or the as-of date.
    QString todDate;

    // The program's state now.
    static DateFilter current();
    // An as-of date in force on the day of a date key (tests and tools).
    static DateFilter asOf(const QString &dateKey, const QString &todDate = QString());

    QString lawWhere() const { return bIsSetDate ? sLawDateWhere : QString(); }
    QString docWhere() const { return bIsSetDate ? sDocDateWhere : QString(); }
};

// "dd <month name> yyyy" of a date key; "" for a bad key. Uses the program's month
// names when they are loaded, else the Bulgarian ones.
QString RightDateOfKey(const QString &dateKey);
