#pragma once

// One connection of the engine library. No failure reaches the caller as an
// exception: calls return no record set, false or the default, set LastDBError,
// and raise DBError when the caller asks for it (before LastDBError is set).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/cRecordSet.h"

class cDB;

// One SQL transaction on a connection, as a scoped guard: Begin starts it, Commit ends
// it, and a guard that leaves its scope while started rolls back. A connection has at
// most one transaction at a time: Begin on another guard of the same connection sends
// nothing and fails, and that guard never ends the first one's transaction.
class cTransaction {
public:
    explicit cTransaction(cDB &db);
    ~cTransaction();
    cTransaction(const cTransaction &) = delete;
    cTransaction &operator=(const cTransaction &) = delete;

    // The connection it works on (null once that connection is gone).
    cDB *DBObj() const { return m_db.data(); }
    bool isStarted() const { return m_started; }
    // Each returns whether its statement ran. isStarted is true only after a BEGIN that
    // ran; Commit and Rollback end it either way, and a failed COMMIT is rolled back.
    bool Begin();
    bool Commit();
    bool Rollback();

private:
    QPointer<cDB> m_db;
    bool m_started = false;
};

class cDB : public QObject {
    Q_OBJECT
public:
    explicit cDB(QObject *parent = nullptr);
    ~cDB() override;

    int32_t DB_Handle = 0;

    bool ReadOnly() const { return m_readOnly; }
    QString LastDBError() const { return m_lastError; }
    // The last failure was another connection holding the file locked.
    bool LastErrorWasLock() const { return m_lastError.contains(QLatin1String("database is locked")); }

    void CloseDB();
    void OpenDB(const QString &FileName);
    // The file last given to OpenDB ("" before).
    QString FileName() const { return m_fileName; }
    // Makes the statement running on this connection stop with an error as soon as it
    // can. The one member that may be called from another thread than the one running
    // the statement; the entry point must have been bound first (BindInterrupt, on the
    // thread that owns the connection).
    void Interrupt();
    static bool BindInterrupt();

    // The first cell of the first row of SQL & " LIMIT 1"; DefaultValue when there is
    // no row or the query failed; an empty QVariant for a NULL cell or no connection.
    QVariant GetSingleValue(const QString &SQL, const QVariant &DefaultValue, bool bThrowEventIfError);
    std::optional<cDBRow> GetSingleRow(const QString &SQL, std::optional<cDBRow> DefaultValue, bool bThrowEventIfError);
    std::unique_ptr<cRecordSet> ExecQuery(const QString &SQL, bool bThrowEventIfError);
    bool ExecNonQuery(const QString &SQL, bool bThrowEventIfError);
    // A transaction of a cTransaction on this connection is open.
    bool InTransaction() const { return m_inTransaction; }
    // Runs SQL whose numbered parameters "?N" stand for the UTF-8 texts values[N-1]:
    // a large literal goes to the engine once, without becoming statement text.
    bool ExecBound(const QString &SQL, const QList<QByteArray> &values, bool bThrowEventIfError);

    // Copies the whole database into file with the engine's online backup; false (and
    // LastDBError) on failure, when file may hold a part of the copy.
    bool BackupTo(const QString &file);
    // How long a statement waits for another connection's lock before it fails (0: not at all).
    bool SetBusyTimeout(int ms);

    // Confines the connection to plain statements on its main database (see qorvel.h).
    bool SetConfined(bool on);

signals:
    void DBError(const QString &SQL, const QString &ErrorDesc);

private:
    friend class cTransaction;
    struct RawResult;
    bool run(const QString &SQL, RawResult &out);
    void fail(const QString &SQL, const QString &message, bool raise, bool truncate);

    bool m_readOnly = true;
    QString m_fileName;
    QString m_lastError;
    bool m_inTransaction = false;
};

// An SQL string literal: the text in apostrophes, its own apostrophes doubled.
QString SqlLiteral(const QString &text);
// The text with its apostrophes doubled, for templates that hold the quotes.
QString SqlEscape(const QString &text);
