#include "core/cDB.h"

cTransaction::cTransaction(cDB &db) : m_db(&db) {}

cTransaction::~cTransaction()
{
    cDB *db = m_db.data();
    if (!m_started || !db)
        return;
    // The failure that ended the work early stays the connection's last error.
    const QString before = db->m_lastError;
    db->ExecNonQuery(QStringLiteral("ROLLBACK TRANSACTION;"), false);
    db->m_lastError = before;
    db->m_inTransaction = false;
}

bool cTransaction::Begin()
{
    cDB *db = m_db.data();
    if (m_started || !db)
        return false;
    if (db->m_inTransaction) {
        // What the engine would say to a second BEGIN, without sending one.
        db->fail(QStringLiteral("BEGIN TRANSACTION;"), QStringLiteral("cannot start a transaction within a transaction"),
                 true, true);
        return false;
    }
    m_started = db->ExecNonQuery(QStringLiteral("BEGIN TRANSACTION;"), true);
    db->m_inTransaction = m_started;
    return m_started;
}

bool cTransaction::Commit()
{
    cDB *db = m_db.data();
    if (!m_started || !db) {
        m_started = false;
        return false;
    }
    const bool ok = db->ExecNonQuery(QStringLiteral("COMMIT TRANSACTION;"), true);
    m_started = false;
    db->m_inTransaction = false;
    if (!ok) {
        // Keep the COMMIT's own message: SQLite may already have ended the transaction.
        const QString commitError = db->m_lastError;
        db->ExecNonQuery(QStringLiteral("ROLLBACK TRANSACTION;"), false);
        db->m_lastError = commitError;
    }
    return ok;
}

bool cTransaction::Rollback()
{
    cDB *db = m_db.data();
    if (!m_started || !db) {
        m_started = false;
        return false;
    }
    const bool ok = db->ExecNonQuery(QStringLiteral("ROLLBACK TRANSACTION;"), true);
    m_started = false;
    db->m_inTransaction = false;
    return ok;
}
