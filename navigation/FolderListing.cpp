#include "navigation/FolderListing.h"

#include "library/DocLookups.h"
#include "library/PersonalFolder.h"
#include "core/SettingKeys.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "core/mdCrypting.h"

namespace FolderListing {

Words Words::fromSettings()
{
    return {Texts::Get(SettingKey::TXT_DVBR), Texts::Get(SettingKey::TXT_OT),
            Texts::Get(SettingKey::TXT_YEARABR)};
}

QString issuePart(cDB &mainDb, int32_t verid, const Words &words)
{
    const auto row = mainDb.GetSingleRow(QStringLiteral("SELECT dv, vtd AS year FROM dv WHERE id=") + QString::number(verid),
                                         std::nullopt, false);
    if (!row)
        return QString();
    const QDate d = mdCrypting::DateOfKey((*row)["year"]);
    const QString year = d.isValid() ? QString::number(d.year()) : QString();
    return words.dvbr + (*row)["dv"] + QStringLiteral(" ") + words.ot + QStringLiteral(" ") + year + words.yearAbr;
}

QString rowText(cDB &mainDb, const FiledDocument &doc, const Words &words)
{
    if (!doc.isVersion())
        return DocLookups::GetDocTitleByid(mainDb, doc.dvi);
    QString title = DocLookups::GetDocTitleByVerid(mainDb, doc.dvi);
    if (title.isEmpty())
        title = QStringLiteral("id = ") + QString::number(doc.dvi);
    const QString issue = issuePart(mainDb, doc.dvi, words);
    return issue.isEmpty() ? title : title + QStringLiteral(" - ") + issue;
}

} // namespace FolderListing
