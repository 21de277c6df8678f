/*
 * Turns the calendar question into one range query on tc and gives it to the main window as a
 * callback. The database and the day are looked up at each call, not at install time.
 */
#include "shell/DeadlineReminder.h"

#include "core/Clock.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "shell/frmMDIForm.h"
#include "core/mdCrypting.h"

namespace DeadlineReminder {

bool checkEvents(cDB &mainDb, const QDate &today)
{
    if (!today.isValid())
        return false;
    // The query compares encoded dates, so it relies on EncodeDate keeping them in date order.
    const QString from = mdCrypting::EncodeDate(today);
    const QString to = mdCrypting::EncodeDate(today.addDays(7));
    if (from.isEmpty() || to.isEmpty())
        return false;
    // Only whether one exists matters.
    const QVariant v = mainDb.GetSingleValue(QStringLiteral("SELECT dt FROM tc WHERE dt>=") + SqlLiteral(from)
                                                 + QStringLiteral(" AND dt <=") + SqlLiteral(to)
                                                 + QStringLiteral(" ORDER BY dt ASC"),
                                             QVariant(), true);
    return v.isValid() && !v.toString().isEmpty();
}

void install()
{
    frmMDIForm::setDeadlineCheck([] {
        cDB *db = ModStaticOptions::GetOptions().DB();
        // No options database or no open handle counts as no deadline, and no query is run.
        return db && db->DB_Handle != 0 && checkEvents(*db, Clock::today());
    });
}

} // namespace DeadlineReminder
