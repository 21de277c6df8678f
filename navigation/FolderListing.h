#pragma once

// The texts of the personal folder's list and of the picker of open documents, read
// from the main database: a filed document's row text and a version's issue part.

#include <QString>

#include <cstdint>

class cDB;
struct FiledDocument;

namespace FolderListing {

// The words of a version's issue part (TXT_DVBR, TXT_OT, TXT_YEARABR), read once per fill.
struct Words {
    QString dvbr;
    QString ot;
    QString yearAbr;
    static Words fromSettings();
};

// TXT_DVBR, the issue number, " ", TXT_OT, " ", the issue's year, TXT_YEARABR; "" when
// the version has no dv row.
QString issuePart(cDB &mainDb, int32_t verid, const Words &words);
// The list text of a filed document: for a version its act's title (or "id = N"), " - "
// and the issue part; for any other document its title ("" when it is gone).
QString rowText(cDB &mainDb, const FiledDocument &doc, const Words &words);

} // namespace FolderListing
