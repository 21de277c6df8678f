/*
 * Holds the dates the program works with, the SQL conditions that limit queries to a chosen day,
 * and the way to the two databases. setTodayDates fills in today; setAsOfDate moves the shown date
 * and the conditions to another day but leaves realDate alone, and clearAsOfDate rebuilds today
 * from realDate. Month names come from the options, so loadMonthNames has to run before
 * getRightDate can give a full text.
 */
#include "core/ProgramState.h"

#include <QLocale>
#include <QPointer>

#include "core/Clock.h"
#include "core/SettingKeys.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "core/mdCrypting.h"

ProgramState &ProgramState::instance()
{
    // Made at the first call and never deleted, so it can still be used while other static objects
    // are destroyed at exit.
    static ProgramState *state = new ProgramState();
    return *state;
}

namespace {

// A month or day part read as a number; -1 when it is not one.
int numberPart(const QString &s)
{
    const QString t = s.trimmed();
    // Four digits at most keep the value at 9999 or below, so the sum cannot overflow.
    if (t.isEmpty() || t.size() > 4)
        return -1;
    int v = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

} // namespace

// Turns "23.08.2005", "2005.08.23" or "2005-08-23" into the day, the name at index 8 of aMonths
// and the year. Text it cannot read gives an empty string. The day is copied as written, so "05"
// keeps its zero.
QString ProgramState::getRightDate(const QString &sDate, const QString &sFormat)
{
    Q_UNUSED(sFormat);
    const QString s = sDate.trimmed();
    if (s.size() <= 7)
        return QString();
    QStringList parts = s.split(QLatin1Char('-'));
    bool dashed = parts.size() > 1;
    if (!dashed) {
        parts = s.split(QLatin1Char('.'));
        if (parts.size() <= 1)
            return QString();
    }
    if (parts.size() < 3)
        return QString();
    const int m = numberPart(parts[1]);
    const QStringList &months = instance().aMonths;
    // The last test covers a list of names that is still too short.
    if (m < 0 || m > 12 || m >= months.size())
        return QString();
    // "-" is year-month-day and "." day.month.year; a year-first text with points
    // (realDate, "2005.08.23") is read year first as well.
    const bool yearFirst = dashed || (parts[0].trimmed().size() == 4 && parts[2].trimmed().size() <= 2);
    const QString dayPart = yearFirst ? parts[2] : parts[0];
    // Cutting to four characters drops a time that follows the year, as in "23.08.2005 10:15".
    const QString yearPart = (yearFirst ? parts[0] : parts[2]).left(4);
    return dayPart + QLatin1Char(' ') + months.at(m) + QLatin1Char(' ') + yearPart;
}

void ProgramState::loadMonthNames()
{
    // Thirteen entries with the first left blank, so that the month number is the index.
    QStringList names(13, QString());
    for (int i = 0; i < 12; ++i)
        names[i + 1] = ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(SettingKey::MonthNames[i]));
    aMonths = names;
}

// For 23 August 2005, showDate is "вторник 23.08.2005", realDate "2005.08.23" and todDate
// "2005-08-23". The weekday is in Bulgarian whatever the system's language.
void ProgramState::setTodayDates()
{
    const QDate d = Clock::today();
    const QString dd = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    day = d.day();
    month = d.month();
    year = d.year();
    const QString weekday = QLocale(QLocale::Bulgarian, QLocale::Bulgaria).dayName(d.dayOfWeek());
    showDate = weekday + QLatin1Char(' ') + dd + QLatin1Char('.') + mm + QLatin1Char('.') + QString::number(year);
    realDate = QString::number(year) + QLatin1Char('.') + mm + QLatin1Char('.') + dd;
    todDate = QString::number(year) + QLatin1Char('-') + mm + QLatin1Char('-') + dd;
}

// Empties realDate too and emits no signal, while todDate stays; clearAsOfDate has nothing to
// rebuild today from until setTodayDates has run again.
void ProgramState::clearAsOfState()
{
    bIsSetDate = false;
    showDate.clear();
    realDate.clear();
    sDocDateWhere.clear();
    sLawDateWhere.clear();
}

bool ProgramState::setAsOfDate(const QDate &date)
{
    const QString key = mdCrypting::EncodeDate(date);
    // A date without a key changes nothing: the earlier state stays whole.
    if (key.isEmpty())
        return false;
    showDate = getRightDate(date.toString(QStringLiteral("dd.MM.yyyy")));
    todDate = date.toString(QStringLiteral("yyyy-MM-dd"));
    // Both conditions begin with " AND ", so they can only follow a condition already in the
    // query. They compare with the key and not with a readable date.
    sLawDateWhere = QStringLiteral(" AND vtd<='") + key + QLatin1Char('\'');
    sDocDateWhere = QStringLiteral(" AND dt.dt<='") + key + QLatin1Char('\'');
    bIsSetDate = true;
    // Emitted last, so that listeners find every field already changed.
    emit asOfDateChanged(true);
    return true;
}

void ProgramState::clearAsOfDate()
{
    // Gives the form with the month's name, not the one with the weekday that setTodayDates makes.
    showDate = getRightDate(realDate);
    sDocDateWhere.clear();
    sLawDateWhere.clear();
    bIsSetDate = false;
    // One form for todDate: today as "YYYY-MM-DD" (realDate with dashes).
    QString t = realDate;
    t.replace(QLatin1Char('.'), QLatin1Char('-'));
    todDate = t;
    emit asOfDateChanged(false);
}

// Forgets the database pointers without deleting anything and emits no signal. What setDatabases
// set is not touched here.
void ProgramState::reset()
{
    day = month = year = 0;
    realDate.clear();
    todDate.clear();
    showDate.clear();
    bIsSetDate = false;
    sLawDateWhere.clear();
    sDocDateWhere.clear();
    aMonths = QStringList(13, QString());
    bClosing = false;
    sDBPath.clear();
    sLastFind.clear();
    oDB = nullptr;
    oUserDB = nullptr;
}

namespace {
// Guarded: a test's database may go before the test resets these.
QPointer<cDB> g_mainDb;
QPointer<cDB> g_userDb;
// Kept apart from the pointers: when a database given to setDatabases is deleted, its pointer
// turns null, but the flag still stops mainDb and userDb from falling back to another database.
bool g_dbSet = false;
} // namespace

void ProgramState::setDatabases(cDB *main, cDB *user)
{
    g_mainDb = main;
    g_userDb = user;
    // One database is enough to set the flag: with only main given, userDb returns null. Two nulls
    // switch back to the usual lookup.
    g_dbSet = main || user;
}

cDB *ProgramState::mainDb()
{
    if (g_dbSet)
        return g_mainDb;
    if (instance().oDB)
        return instance().oDB;
    return ModStaticOptions::GetOptions().DB();
}

cDB *ProgramState::userDb()
{
    if (g_dbSet)
        return g_userDb;
    if (instance().oUserDB)
        return instance().oUserDB;
    return ModStaticOptions::GetOptions().UserDB();
}
