#pragma once

// The update server's list reply and the two reads of the main database that the
// internet update dialog makes: what it says, without a window.
//
// The reply: text from 5 characters after the first "-->" (the marker and the line
// break after it go with everything before them), or the whole text; lines split at
// CR LF. One line beginning "NO" (any case) means no updates; a line beginning
// "MORE" that holds "=" ends a list that has no update yet; an update line is
// "id|date key|issue|size in bytes|..."; every other line is passed over. A reply with
// text of which no line is one of these is no list at all (an error page, say).

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class cDB;

namespace UpdateList {

struct Row {
    QString uti;        // the update id, never empty
    QString dateKey;
    QString issue;      // the State Gazette issue, as sent
    qint64 size = 0;    // the package size in bytes
    QString text;       // "ДВ. <issue> от <date>"
    QString sizeText;   // "<KB> KB"
};

struct Parsed {
    QList<Row> rows;
    bool noUpdates = false;   // the reply says there is nothing new
    bool singleLine = false;  // exactly one line: the size column is hidden
    bool failed = false;      // an update line that cannot be read; rows before it stay
    bool unknown = false;     // text, but not one line the list knows
};

// The text of a list reply: Windows-1251 unless the reply's Content-Type names UTF-8.
QString DecodeReply(const QByteArray &body, const QByteArray &contentType);
// The part of a reply that counts (after the marker "-->").
QString AfterMarker(const QString &text);
Parsed Parse(const QString &reply);
// size / 1024 to a whole number, halves to the even one, followed by " KB".
QString SizeText(qint64 bytes);

// The id of the newest applied update ("" when none).
QString LastUpdateId(cDB &db);
// The newest issue of the State Gazette in the base: its number and date key.
struct Issue {
    int number = 0;
    QString dateKey;
};
std::optional<Issue> NewestIssue(cDB &db);

} // namespace UpdateList
