/*
 * Fills the issue and count templates with values read from the base; without an open base the
 * issue line is empty, while the count line still shows 0.
 */
#include "shell/BaseInfo.h"

#include "core/cDB.h"
#include "core/clsOptions.h"
#include "core/mdCrypting.h"

namespace BaseInfo {

QString SplashIssueTemplate()
{
    return QStringLiteral("Актуална към ДВ, бр. %dv от %date г.");
}

QString IssueLine(cDB *db, const QString &issueTemplate)
{
    if (!db || db->DB_Handle == 0)
        return QString();
    // Both queries sort by vtd, newest first, so the number and the date describe the latest
    // issue.
    const QString dv = db->GetSingleValue(QStringLiteral("SELECT dv FROM dv ORDER BY vtd DESC"), QStringLiteral("0"), true).toString();
    const QString vtd =
        db->GetSingleValue(QStringLiteral("SELECT vtd FROM dv ORDER BY vtd DESC"), QStringLiteral("0000-00-00"), true).toString();
    const QString date = mdCrypting::DecodeDate(vtd, true);
    // No issue, or a date that is no real date: the line shows nothing.
    if (date.isEmpty())
        return QString();
    // The number goes in first, the date second: with dv 45 the splash template reads "бр. 45 от
    // %date г." until the last Replace.
    QString line = Texts::Replace(issueTemplate, QStringLiteral("%dv"), dv.isEmpty() ? QStringLiteral("0") : dv);
    return Texts::Replace(line, QStringLiteral("%date"), date);
}

QString CountLine(cDB *db, const QString &countTemplate)
{
    QString n = QStringLiteral("0");
    if (db && db->DB_Handle != 0) {
        n = db->GetSingleValue(QStringLiteral("SELECT count(id) FROM dt WHERE lvi<>0"), QStringLiteral("0"), true).toString();
        if (n.isEmpty())
            n = QStringLiteral("0");
    }
    return Texts::Replace(countTemplate, QStringLiteral("%cnt"), n);
}

} // namespace BaseInfo
