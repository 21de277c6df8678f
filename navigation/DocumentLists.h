#pragma once

// The two dated lists of documents: what entered the base during the last month (the
// new-documents list) and what the user opened during the last month (the history of
// opened documents). Each is read as groups of entries, newest first; the windows only
// show them. No window state.
//
// Keys of the entries: "V" & dv.id for an act version (tag "1"), "T" & bf.id for a
// stored PDF form (tag "7", new documents only), "D" & dt.id for any other document
// (tag its type). Group keys begin with "K"; the empty list's one line is keyed "RT".

#include <QDate>
#include <QList>
#include <QString>

class cDB;

struct ListEntry {
    QString key;
    QString text;
    QString tag;
};

struct ListGroup {
    QString key;
    QString text;
    QList<ListEntry> entries;
};

namespace NewDocuments {

// The one line of an empty list.
QString EmptyText();   // "Нямате нови документи от изминалият месец"
// The statement for the window from today minus one calendar month to tomorrow.
QString statement(const QDate &today);
// The groups: versions of acts by the State Gazette issue that promulgated them, other
// documents by their date; newest date first, a higher issue before a lower one (as
// numbers), the documents of a date after its issues, titles in order. ok is false when
// the query failed.
QList<ListGroup> read(cDB &mainDb, const QDate &today, bool *ok = nullptr);

} // namespace NewDocuments

namespace OpenedDocuments {

QString EmptyText();   // "Не сте отваряли документи досега"
// The first day kept: the date in force ("YYYY-MM-DD" or "YYYY.MM.DD") minus one
// calendar month; an unreadable date counts as today.
QDate firstDayKept(const QString &todDate, const QDate &today);
// Deletes the openings before firstDayKept; false when the statement failed.
bool prune(cDB &userDb, const QString &todDate, const QDate &today);
// The openings by day, newest day first and within a day the latest first; titles from
// the main database.
QList<ListGroup> read(cDB &userDb, cDB &mainDb, bool *ok = nullptr);

} // namespace OpenedDocuments
