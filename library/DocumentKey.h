#pragma once

// Document keys: the name of the window that shows a document, and of the secondary
// windows opened for it. "V" and the version id for a version of an act (type "1"),
// "D" and the document id for every other document.

#include <QString>

namespace DocumentKey {

// "V" & id for type "1", else "D" & id.
QString Make(const QString &sType, qint64 id);
// "V" & the version id.
QString Version(qint64 verid);
// "D" & the document id.
QString Document(qint64 docid);
// The same for an id already written as decimal text (a column of a result).
QString Version(QStringView verid);
QString Document(QStringView docid);
// The id part of a key (the key without its first character).
QString IdOf(const QString &key);
// The key names a version of an act.
bool IsVersion(const QString &key);

// What the user is told when the document of a key is not in the base, or not in force at
// the as-of date.
QString NotFoundText();   // "Документът не е намерен в базата."
QString NotInForceText(); // "Документът не е в сила към избраната дата."

} // namespace DocumentKey
