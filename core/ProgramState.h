#pragma once

// The state the whole program reads: today's date in its text forms, the as-of
// date, the month names, and the shell's program-wide variables. The main window
// exposes the same members; logic and tests use this object without a window.

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

class cDB;

class ProgramState : public QObject {
    Q_OBJECT
public:
    static ProgramState &instance();

    // Today (set by the main window's load from Clock::today()).
    int day = 0;
    int month = 0;
    int year = 0;
    // Today as "YYYY.MM.DD"; never changes after the load.
    QString realDate;
    // The date in force as "YYYY-MM-DD": today, or the as-of date while one is set.
    QString todDate;
    // The date in force for display.
    QString showDate;
    // True while an as-of date is in force.
    bool bIsSetDate = false;
    // "" or " AND vtd<='<key>'": appended to every query on versions (dv.vtd).
    QString sLawDateWhere;
    // "" or " AND dt.dt<='<key>'": appended to every query on dated documents (dt.dt).
    QString sDocDateWhere;
    // Indexes 1 to 12: the month names; index 0 empty.
    QStringList aMonths = QStringList(13, QString());

    // Program-wide variables of the shell.
    bool bClosing = false;
    QString sDBPath;
    QString sLastFind;
    cDB *oDB = nullptr;
    cDB *oUserDB = nullptr;

    // "DD <month name> YYYY" of "YYYY-MM-DD" or "DD.MM.YYYY"; the day is kept as
    // written. "" for a text it cannot read. sFormat has no effect.
    static QString getRightDate(const QString &sDate, const QString &sFormat = QString());

    // Loads the twelve month names from the interface texts (TXT_JAN ... TXT_DEC, May is TXT_MY).
    void loadMonthNames();
    // Sets day, month, year, realDate, todDate and showDate from Clock::today().
    void setTodayDates();
    // Clears the as-of state (the main window's initialisation).
    void clearAsOfState();

    // An as-of date comes into force (the as-of dialog's OK); false for an invalid date.
    bool setAsOfDate(const QDate &date);
    // The as-of date is cleared (the as-of dialog's Clear): todDate returns to today as "YYYY-MM-DD".
    void clearAsOfDate();

    // Resets everything to the state before the main window existed (tests).
    void reset();

    // The databases the windows read: the ones a test set, else the open ones (oDB,
    // oUserDB), else those of the options object.
    static cDB *mainDb();
    static cDB *userDb();
    // Tests: the databases every window reads; two nulls give back the program's.
    static void setDatabases(cDB *main, cDB *user);

signals:
    // The as-of date was set or cleared.
    void asOfDateChanged(bool bIsSet);

private:
    ProgramState() = default;
};
