#pragma once

// The one options object: it opens the program's two databases and is the only
// door to the table Settings of the user database, where every option and every
// interface text lives. It also records the history of opened documents (od).

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class cDB;

class clsOptions : public QObject {
    Q_OBJECT
public:
    clsOptions();
    ~clsOptions() override;

    // Both connections wait up to 3 s (scaled by the clock) for a lock another program
    // holds before a statement fails.

    // The main database, opened at the first call at sDBPath (default: the program
    // folder and "DB/KorDb.db"). A missing file is not created: the cDB then has no
    // connection and DBOpenError() tells why. A failed open is not retried.
    cDB *DB();
    // The user database "DB/UserDb.db" of the program folder, opened at the first call
    // that finds the file (missing default settings are added then); null while the
    // file does not exist.
    cDB *UserDB();
    // The user database is open and its Settings can be read.
    bool UserDBReadable();

    // The path DB() opens; set by the start-up before the first DB() call.
    QString sDBPath;
    // sDBPath, or the program folder's "DB/KorDb.db" when it is not set.
    QString MainDBPath() const;
    // The program folder's "DB/UserDb.db".
    static QString UserDBPath();
    // Why the main database has no connection ("" when it has one or was not opened).
    QString DBOpenError() const { return m_dbOpenError; }
    // An interface text as the user database held it when it was opened ("" for none).
    QString TextAtOpen(const QString &key) const { return m_textsAtOpen.value(key); }

    // The stored value of a key; "" when the key, its value or the user database is missing.
    QString DBProperty(const QString &strKey);
    // Stores a value: updates the key's row, or adds one when there is none. False when
    // the value was not stored (no user database, or a statement failed: a locked or
    // read-only file); a failed statement raises DBError once and tells the notice
    // (ModStaticOptions::SetWriteFailureNotice).
    bool setDBProperty(const QString &strKey, const QString &strValue);
    // Stores several values in one transaction: all of them, or (false) none.
    bool setDBProperties(const QList<QPair<QString, QString>> &values);

    // Records today as the day of the last opening of a document (one od row per dvi and type).
    void InsertOpenedDocumentInDB(int32_t dvi, const QString &sType);

    // Adds each missing default setting; never changes an existing row.
    void EnsureDefaultSettings();
    // The default settings, in the order they are added.
    static const QList<QPair<QString, QString>> &DefaultSettings();

signals:
    // A setting could not be written: the statement and the engine's message.
    void DBError(const QString &SQL, const QString &ErrorDesc);

private:
    bool writeProperty(const QString &strKey, const QString &strValue);
    void writeFailed(const QString &strKey, const QString &SQL);

    std::unique_ptr<cDB> mvarDB;
    std::unique_ptr<cDB> mvarUserDB;
    QString m_dbOpenError;
    QHash<QString, QString> m_textsAtOpen;
};

namespace ModStaticOptions {

// The one options object of the run, created at the first call.
clsOptions &GetOptions();
// Destroys it (its connections close); the next GetOptions() makes a new one.
// For the end of the program and for tests that change the program folder.
void Release();

// Told of a setting that could not be written (key, the Bulgarian reason); the program
// shows the user one message for a run of failures, until a write succeeds again.
// Kept across Release. Empty: nobody is told.
using WriteFailureNotice = std::function<void(const QString &key, const QString &reason)>;
void SetWriteFailureNotice(WriteFailureNotice notice);

} // namespace ModStaticOptions

// Placeholders of interface texts ("%s", "%1", "%dv", ...), replaced without regard to letter case.
namespace Texts {

// Every occurrence of placeholder in text replaced by value.
QString Replace(const QString &text, const QString &placeholder, const QString &value);
// Only the first occurrence.
QString ReplaceFirst(const QString &text, const QString &placeholder, const QString &value);
// The interface text of key, read through the options object.
QString Get(const QString &key);

} // namespace Texts
