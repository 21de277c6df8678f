/*
 * Resolves an id and a type into the facts a document window needs, giving up at the first check
 * that fails. The id is settled first because the date check, the key and the title lookup all
 * depend on it.
 */
#include "viewer/DocumentPlan.h"

#include "core/cDB.h"
#include "library/DocLookups.h"
#include "library/DocumentKey.h"
#include "viewer/HtmlRules.h"
#include "viewer/InternalLink.h"

std::optional<DocumentPlan> DocumentPlan::Make(cDB &db, const QVariant &id, const QString &sType, const DateFilter &filter)
{
    DocumentPlan plan;
    plan.isAct = sType == QLatin1String("1");
    if (plan.isAct) {
        // For an act the id is a version id, and the document is looked up from it.
        if (!ParseId(id.toString(), &plan.verid))
            return std::nullopt;
        plan.docId = DocLookups::GetDocTitidByVerid(db, plan.verid);
        plan.abr = DocLookups::GetDocAbrByid(db, plan.docId);
    } else {
        plan.docId = DocLookups::SqlId(id);
    }
    // Both branches meet here: an empty id, "0" or "-1" means there is no document to show.
    if (plan.docId.isEmpty() || plan.docId == QLatin1String("0") || plan.docId == QLatin1String("-1"))
        return std::nullopt;
    plan.docNumber = plan.docId.toInt();
    plan.key = plan.isAct ? DocumentKey::Version(plan.verid) : DocumentKey::Document(plan.docNumber);

    // Not yet published at the as-of date: nothing to show.
    if (!DocLookups::IssuedBy(db, plan.isAct, plan.isAct ? plan.verid : plan.docNumber, filter))
        return std::nullopt;

    // A document that is not an act keeps 0; a tid outside 1 to 5 also gives 0.
    if (plan.isAct)
        plan.tid = static_cast<int16_t>(HtmlRules::TableNumber(
            db.GetSingleValue(QStringLiteral("SELECT tid FROM dt WHERE id=") + plan.docId, QStringLiteral("0"), false)
                .toString()));

    plan.title = DocLookups::GetDocTitleByid(db, plan.docId);
    if (plan.isAct)
        plan.repealed = db.GetSingleValue(QStringLiteral("SELECT dv.st FROM dv WHERE id=") + QString::number(plan.verid),
                                          QString(), false)
                            .toString()
                        == QLatin1String("5");
    return plan;
}
