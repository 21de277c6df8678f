/*
 * Builds the as-of date conditions, either copied from the program state or made from a date key,
 * and turns keys into readable dates.
 */
#include "library/DateFilter.h"

#include "core/ProgramState.h"
#include "core/mdCrypting.h"

DateFilter DateFilter::current()
{
    const ProgramState &ps = ProgramState::instance();
    DateFilter f;
    // A snapshot: later changes to the program state do not reach a filter already taken.
    f.bIsSetDate = ps.bIsSetDate;
    f.sLawDateWhere = ps.sLawDateWhere;
    f.sDocDateWhere = ps.sDocDateWhere;
    f.todDate = ps.todDate;
    return f;
}

DateFilter DateFilter::asOf(const QString &dateKey, const QString &todDate)
{
    DateFilter f;
    f.bIsSetDate = true;
    f.sLawDateWhere = QStringLiteral(" AND vtd<='") + dateKey + QLatin1Char('\'');
    f.sDocDateWhere = QStringLiteral(" AND dt.dt<='") + dateKey + QLatin1Char('\'');
    f.todDate = todDate.isEmpty() ? mdCrypting::DecodeDate(dateKey) : todDate;
    return f;
}

QString RightDateOfKey(const QString &dateKey)
{
    const QString iso = mdCrypting::DecodeDate(dateKey, false);
    if (iso.isEmpty())
        return QString();
    const QStringList &months = ProgramState::instance().aMonths;
    // Months 1 to 12 are list indexes, so at least 13 entries are needed.
    if (months.size() > 12 && !months.at(1).isEmpty())
        return ProgramState::getRightDate(iso);
    return mdCrypting::DecodeDate(dateKey, true);
}
