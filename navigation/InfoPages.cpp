#include "navigation/InfoPages.h"

#include "core/ProgramState.h"
#include "core/cDB.h"
#include "core/cRecordSet.h"
#include "core/mdCrypting.h"

#include <algorithm>

namespace InfoPages {

DateFilter DateFilter::current()
{
    const ProgramState &ps = ProgramState::instance();
    return DateFilter{ps.bIsSetDate, ps.sLawDateWhere, ps.sDocDateWhere};
}

QString ReplaceNoCase(const QString &html, const QString &marker, const QString &text)
{
    QString s = html;
    s.replace(marker, text, Qt::CaseInsensitive);
    return s;
}

QString ReplaceFirstNoCase(const QString &html, const QString &marker, const QString &text)
{
    const qsizetype at = html.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return html;
    QString s = html;
    s.replace(at, marker.size(), text);
    return s;
}

QString TitlePageSql(int32_t cid, int32_t iNavPos, const DateFilter &f)
{
    // The union is ordered and cut outside it, so that the engine keeps only the rows of
    // the page while it sorts; ties of the title go by id, as the union's own order did.
    const QString c = QString::number(cid), p = QString::number(iNavPos);
    QString u;
    if (!f.bIsSetDate)
        u = QStringLiteral(" SELECT DISTINCT dt.id AS id, tt, ar, tp, dt.st AS st, dt.ar AS status  FROM dc LEFT JOIN dt "
                              "ON dt.id=dc.did   WHERE dc.cid=%1 AND lvi<>0 AND did IS NOT NULL AND tp<>1 UNION SELECT "
                              "DISTINCT dv.id AS id, tt, ar, tp, dt.st AS st, dv.st AS status  FROM dc LEFT JOIN dt ON "
                              "dt.id=dc.did LEFT JOIN dv ON dt.lvi=dv.id   WHERE dc.cid=%1 AND lvi<>0 AND did IS NOT "
                              "NULL AND tp=1")
            .arg(c);
    else
        u = QStringLiteral(" SELECT DISTINCT dt.id AS id, tt, ar, tp, dt.st AS st, dt.ar AS status FROM dc LEFT JOIN dt ON "
                          "dt.id=dc.did LEFT JOIN dv ON dv.dti=dt.id  WHERE dc.cid=%1 AND dt.tp=1 %2 AND lvi<>0 AND vtd "
                          "IS NOT NULL AND vtd<>'' AND did IS NOT NULL UNION  SELECT DISTINCT dt.id AS id, tt, ar, tp, "
                          "dt.st AS st, dt.ar AS status  FROM dc LEFT JOIN dt ON dt.id=dc.did  WHERE did IS NOT NULL "
                          "AND tp <> 1 %3 AND dt IS NOT NULL AND dt<>'' AND dc.cid=%1")
        .arg(c, f.sLawDateWhere, f.sDocDateWhere);
    return QStringLiteral("SELECT id, tt, ar, tp, st, status FROM (") + u + QStringLiteral(") ORDER BY tt ASC, id ASC LIMIT ") + p
           + QStringLiteral(", 40");
}

QString TitleCountSql(int32_t cid, const DateFilter &f)
{
    const QString c = QString::number(cid);
    if (!f.bIsSetDate)
        return QStringLiteral(" SELECT DISTINCT dt.id   FROM dc LEFT JOIN dt ON dt.id=dc.did   WHERE dc.cid=%1 AND lvi<>0 "
                              "AND did IS NOT NULL AND tp<>1 UNION  SELECT DISTINCT dt.id  FROM dc LEFT JOIN dt ON "
                              "dt.id=dc.did LEFT JOIN dv ON dt.lvi=dv.id   WHERE dc.cid=%1 AND lvi<>0 AND did IS NOT "
                              "NULL AND tp=1")
            .arg(c);
    return QStringLiteral(" SELECT DISTINCT dt.id  FROM dc LEFT JOIN dt ON dt.id=dc.did LEFT JOIN dv ON dv.dti=dt.id  "
                          "WHERE dc.cid=%1 AND dt.tp=1 %2 AND lvi<>0 AND vtd IS NOT NULL AND vtd<>'' AND did IS NOT "
                          "NULL UNION  SELECT DISTINCT dt.id   FROM dc LEFT JOIN dt ON dt.id=dc.did  WHERE did IS NOT "
                          "NULL AND tp <> 1 %3 AND dt IS NOT NULL AND dt<>'' AND dc.cid=%1")
        .arg(c, f.sLawDateWhere, f.sDocDateWhere);
}

QString NavigationText(const QString &txtMainNav, int32_t first, int32_t last, int32_t count)
{
    QString s = ReplaceFirstNoCase(txtMainNav, QStringLiteral("%1"), QString::number(first));
    s = ReplaceFirstNoCase(s, QStringLiteral("%2"), QString::number(last));
    return ReplaceFirstNoCase(s, QStringLiteral("%3"), QString::number(count));
}

QString TitleRow(const QString &linkWord, const QString &id, const QString &tp, const QString &st,
                 const QString &status, const QString &tt)
{
    // A stored form opens by its stored file's id.
    const QString linkId = tp == QLatin1String("7") ? QString::number(st.trimmed().toInt()) : id;
    const QString icon = status == QLatin1String("5")
                             ? QStringLiteral("<IMG SRC=docs-can.gif WidTH=16 HEIGHT=14 BORDER=0>")
                             : QStringLiteral("<IMG SRC=docs-frm.gif WidTH=11 HEIGHT=12 BORDER=0>");
    // The icon cell is as wide as the widest icon: without a width the browser gives it a
    // share of the navigation line above, which spans both columns.
    return QStringLiteral("<TR><TD VALIGN=TOP WIDTH=16>") + icon + QStringLiteral(" </TD><TD><A href=\"?") + linkWord
           + QLatin1Char('=') + linkId + QStringLiteral("tp=") + tp + QStringLiteral("#top\" class=\"lst\">")
           + tt.toHtmlEscaped() + QStringLiteral("</A></TD></TR>");
}

QString getTitles(cDB &db, int32_t iCat, int32_t iNavPos, int32_t &iCount, const DateFilter &f,
                  const QString &txtMainNav)
{
    if (iCat == 0)
        return QString();
    if (iNavPos == 0) {
        iCount = 0;
        // The titles are counted by the engine rather than fetched; without an as-of date
        // the two halves of the count are one condition on the same rows.
        const QString sql = f.bIsSetDate
                                ? QStringLiteral("SELECT count(*) FROM (") + TitleCountSql(iCat, f) + QLatin1Char(')')
                                : QStringLiteral("SELECT count(DISTINCT dt.id) FROM dc LEFT JOIN dt ON dt.id=dc.did WHERE "
                                                 "dc.cid=%1 AND lvi<>0 AND did IS NOT NULL AND (tp<>1 OR tp=1)")
                                      .arg(iCat);
        iCount = db.GetSingleValue(sql, 0, true).toInt();
    }
    if (iCount == 0)
        return QString();
    auto rs = db.ExecQuery(TitlePageSql(iCat, iNavPos, f), true);
    if (!rs)
        return QString();
    const int rows = rs->Rows().Count();
    // No width for the table: the browser would spread the row over both columns and the
    // icon column would take half of it.
    QString h = QStringLiteral("<TABLE border=0 cellspacing=2 cellpadding=2>");
    h += QStringLiteral("<TR><TD colspan=2 class=\"nav\">") + NavigationText(txtMainNav, iNavPos + 1, iNavPos + rows, iCount)
         + QStringLiteral("</TD></TR>");
    const QString word = f.bIsSetDate ? QStringLiteral("loadtit") : QStringLiteral("loadver");
    for (const cDBRow &row : rs->Rows())
        h += TitleRow(word, row[QStringLiteral("id")], row[QStringLiteral("tp")], row[QStringLiteral("st")],
                      row[QStringLiteral("status")], row[QStringLiteral("tt")]);
    h += QStringLiteral("</TABLE>");
    return h;
}

QString CategoryPage(cDB &db, int32_t iCat, int32_t iNavPos, int32_t &iCount, const DateFilter &f,
                     const QString &txtMainNav, const QString &ownContent)
{
    const QVariant name = db.GetSingleValue(QStringLiteral("SELECT nm FROM cs WHERE id=%1").arg(iCat), QVariant(), true);
    QString h = QStringLiteral("<TABLE width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"2\"><TR><TH>")
                + name.toString().toHtmlEscaped() + QStringLiteral("</TH></TR></TABLE>");
    const QString titles = getTitles(db, iCat, iNavPos, iCount, f, txtMainNav);
    if (!name.isValid())
        h += QStringLiteral("<P class=\"nav\">Тази категория не съществува в базата данни.</P>");
    else if (titles.isEmpty())
        h += QStringLiteral("<P class=\"nav\">В тази категория няма документи.</P>");
    return h + titles + ownContent;
}

QString NewUpdatesTable()
{
    return QStringLiteral("<TABLE width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"2\">"
                          "<TR><TH align=left><A href=\"newwin\">Ново</A><BR><A href=\"newwin\" class=\"c\">Натиснете "
                          "тук, за да видите съдържанието на последните актуализации</A></TH></TR>"
                          "</TABLE>");
}

StartPage FillInfoPage(cDB &db, const QString &body, const DateFilter &f, const QDate &today, const QString &txtName)
{
    StartPage r{body, QString()};
    const QString cond = f.bIsSetDate ? QStringLiteral(" WHERE 1=1 ") + f.sLawDateWhere : QString();
    const auto issue = db.GetSingleRow(QStringLiteral("SELECT dv, vtd FROM dv ") + cond + QStringLiteral(" ORDER BY vtd DESC, dv DESC"),
                                       std::nullopt, true);
    if (!issue)
        return r;
    r.caption = txtName + QStringLiteral(" – актуален към ДВ, бр. ") + (*issue)[QStringLiteral("dv")] + QStringLiteral(" от ")
                + mdCrypting::DecodeDate((*issue)[QStringLiteral("vtd")], true) + QStringLiteral(" г.");

    const QString updated = db.GetSingleValue(QStringLiteral("SELECT cdt FROM us ORDER BY cdt DESC, id DESC"),
                                              QStringLiteral("0"), true)
                                .toString();
    const QString monthAgo = mdCrypting::EncodeDate(today.addMonths(-1));
    const QString start = QStringLiteral("[startexp]"), end = QStringLiteral("[endexp]");
    if (updated < monthAgo) {
        r.body = ReplaceNoCase(ReplaceNoCase(r.body, start, QString()), end, QString());
    } else {
        const qsizetype a = r.body.lastIndexOf(start, -1, Qt::CaseInsensitive);
        const qsizetype b = r.body.lastIndexOf(end, -1, Qt::CaseInsensitive);
        if (a < 0 || b < 0 || b < a)
            return r;
        r.body.remove(a, b + end.size() - a);
    }
    r.body = ReplaceNoCase(r.body, QStringLiteral("[new]"), NewUpdatesTable());
    return r;
}

} // namespace InfoPages

namespace InfoPaging {

int32_t AfterClick(int button, int32_t iNavPos, int32_t iCount)
{
    const int32_t size = InfoPages::kPageSize;
    switch (button) {
    case 0:
        return 0;
    case 1:
        return std::max<int32_t>(0, iNavPos - size);
    case 2:
        return iNavPos + size;
    case 3: {
        int32_t p = iCount - iCount % size;
        if (p == iCount)
            p = iCount - size;
        return std::max<int32_t>(0, p);
    }
    default:
        return iNavPos;
    }
}

Enabled EnabledButtons(int32_t iNavPos, int32_t iCount)
{
    Enabled e;
    e.first = e.previous = iNavPos != 0;
    e.next = e.last = iNavPos + InfoPages::kPageSize < iCount;
    return e;
}

} // namespace InfoPaging
