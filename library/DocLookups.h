#pragma once

// Single questions about a document or a version, answered from the main database
// with one statement each. No window state: any window may call them.
//
// Ids come as variants (a number or its text); an id that is not a decimal number
// never reaches SQL: the lookup returns its default.

#include <QString>
#include <QVariant>

#include <cstdint>

#include "library/DateFilter.h"

class cDB;

namespace DocLookups {

// dt.tt; "".
QString GetDocTitleByid(cDB &db, const QVariant &id);
// dt.ar; "".
QString GetDocAbrByid(cDB &db, const QVariant &id);
// The act's dt.id of a version, as text; "-1" when no version has that id.
QString GetDocTitidByVerid(cDB &db, const QVariant &verid);
// The title of a version's act; "".
QString GetDocTitleByVerid(cDB &db, const QVariant &verid);
// dt.tp; "".
QString GetDocType(cDB &db, const QVariant &id);
// dt.dt, the date key; "0000-00-00" when there is no row.
QString getDocDateByTitleid(cDB &db, const QVariant &id);
// The id to open for a document: itself for a document without versions, the
// current version of an act, or under an as-of date the newest version issued by
// then; -1 when there is none.
int32_t GetDocLastVeridByTitid(cDB &db, const QVariant &titid, const DateFilter &filter);
// Whether a version (isAct) or a document was published by the as-of date in force; always
// true without one.
bool IssuedBy(cDB &db, bool isAct, int32_t id, const DateFilter &filter);

// A strictly parsed integer id for SQL ("" when the value is not one).
QString SqlId(const QVariant &id);

} // namespace DocLookups
