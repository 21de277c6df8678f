#include "updates/UpdateList.h"

#include <QDate>
#include <QStringList>

#include "core/Cp1251.h"
#include "updates/HalfEven.h"
#include "core/cDB.h"
#include "core/mdCrypting.h"

namespace UpdateList {

QString DecodeReply(const QByteArray &body, const QByteArray &contentType)
{
    if (contentType.toLower().contains("utf-8"))
        return QString::fromUtf8(body);
    return Cp1251::Decode(body);
}

QString AfterMarker(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1String("-->"));
    return at < 0 ? text : text.mid(at + 5);
}

QString SizeText(qint64 bytes)
{
    return QString::number(HalfEven::divide(bytes, 1024)) + QStringLiteral(" KB");
}

Parsed Parse(const QString &reply)
{
    Parsed out;
    const QStringList lines = reply.split(QStringLiteral("\r\n"));
    if (lines.size() == 1) {
        out.singleLine = true;
        if (lines.front().left(2).compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0) {
            out.noUpdates = true;
            return out;
        }
    }
    bool known = false, text = false;
    for (const QString &line : lines) {
        if (line.left(4).compare(QLatin1String("MORE"), Qt::CaseInsensitive) == 0) {
            if (line.contains(QLatin1Char('=')) && out.rows.isEmpty()) {
                out.noUpdates = true;
                return out;
            }
            known = true;
            continue;
        }
        if (!line.contains(QLatin1Char('|'))) {
            known = known || line.left(2).compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0;
            text = text || !line.trimmed().isEmpty();
            continue;
        }
        known = true;
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() < 4) {
            out.failed = true;
            return out;
        }
        Row row;
        row.uti = f.at(0);
        row.dateKey = f.at(1);
        row.issue = f.at(2);
        const QDate day = mdCrypting::DateOfKey(row.dateKey);
        bool sizeOk = false;
        const double size = f.at(3).trimmed().toDouble(&sizeOk);
        if (row.uti.isEmpty() || !day.isValid() || !sizeOk || size < 0 || size > 1e15) {
            out.failed = true;
            return out;
        }
        row.size = static_cast<qint64>(size);
        row.text = QStringLiteral("ДВ. ") + row.issue + QStringLiteral(" от ") + mdCrypting::LongDate(day);
        row.sizeText = SizeText(row.size);
        out.rows.append(row);
    }
    out.unknown = text && !known;
    return out;
}

QString LastUpdateId(cDB &db)
{
    return db.GetSingleValue(QStringLiteral("SELECT uti FROM us ORDER BY cdt DESC, id DESC"), QString(), false).toString();
}

std::optional<Issue> NewestIssue(cDB &db)
{
    const auto row = db.GetSingleRow(QStringLiteral("SELECT dv, vtd FROM dv ORDER BY vtd DESC, dv DESC"), std::nullopt, false);
    if (!row)
        return std::nullopt;
    Issue issue;
    bool ok = false;
    issue.number = row->at(1).toInt(&ok);
    issue.dateKey = row->at(2);
    if (!ok)
        return std::nullopt;
    return issue;
}

} // namespace UpdateList
