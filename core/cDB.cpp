/*
 * Runs SQL through entry points that EngineLibrary binds on demand, and turns the engine's raw
 * arrays into record sets of texts. OpenDB obtains the handle that the statements need and CloseDB
 * gives it up; with handle 0 they return at once. ExecQuery and ExecNonQuery go through run, and
 * failed statements end in fail, which records the last error. An open connection stays on a
 * process-wide list, so that it can be closed before the engine library unloads.
 */
#include "core/cDB.h"

#include <QFileInfo>
#include <QList>

#include <cstring>
#include <vector>

#include "core/EngineLibrary.h"
#include "core/modWinAPi.h"

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// For a BSTR that holds UTF-8 bytes, as the engine's error texts do; cell texts hold UTF-16 and go
// through cellText.
QString fromBstrBytes(qvl_bstr s)
{
    auto &api = EngineLibrary::api();
    if (!s || !api.qvl_SysStringByteLen)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(s), api.qvl_SysStringByteLen(s));
}

QString cellText(const qvl_variant &v)
{
    if (v.vt != QVL_VT_BSTR || !v.bstrVal)
        return QString();
    // A BSTR keeps its length in bytes in the four bytes before its first character: 10 there
    // means 5 UTF-16 units. memcpy reads them without assuming alignment.
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char *>(v.bstrVal) - 4, 4);
    // An empty text must stay non-null, or callers would take it for SQL NULL.
    if (bytes == 0)
        return QStringLiteral("");
    return QString(reinterpret_cast<const QChar *>(v.bstrVal), static_cast<qsizetype>(bytes / 2));
}

// Every connection that is open, so that all of them close while the engine library is
// still there, whichever way the process ends. Never destroyed: it is used at exit.
QList<cDB *> &openConnections()
{
    static auto *open = new QList<cDB *>();
    return *open;
}

void closeOpenConnections()
{
    // The loop ends because CloseDB takes the connection off the list. That needs a nonzero
    // DB_Handle in every listed connection, since CloseDB returns early on 0. The newest closes
    // first.
    while (!openConnections().isEmpty())
        openConnections().constLast()->CloseDB();
}

} // namespace

// Owns the raw array, so every early return of the caller frees it. Pass it by reference: a copy
// would destroy the array a second time.
struct cDB::RawResult {
    qvl_safearray *array = nullptr;
    int32_t rows = 0;
    QString error;
    ~RawResult()
    {
        if (array && EngineLibrary::api().qvl_SafeArrayDestroy)
            EngineLibrary::api().qvl_SafeArrayDestroy(array);
    }
};

cDB::cDB(QObject *parent) : QObject(parent) {}

cDB::~cDB()
{
    CloseDB();
}

void cDB::CloseDB()
{
    if (DB_Handle == 0)
        return;
    auto &api = EngineLibrary::api();
    QString err;
    if (EngineLibrary::Bind(api.sqlite_close, "sqlite_close", &err))
        api.sqlite_close(DB_Handle);
    // The handle is dropped even if sqlite_close could not be bound, so a second CloseDB, such as
    // the destructor's, does nothing.
    DB_Handle = 0;
    m_inTransaction = false;   // the engine rolled back what was open
    openConnections().removeAll(this);
}

bool cDB::BindInterrupt()
{
    return EngineLibrary::Bind(EngineLibrary::api().sqlite_interrupt, "sqlite_interrupt", nullptr);
}

void cDB::Interrupt()
{
    // The pointer is read without binding, so a call from another thread loads nothing. The handle
    // is copied once, so the test and the call use the same value.
    auto *fn = EngineLibrary::api().sqlite_interrupt;
    const int32_t handle = DB_Handle;
    if (fn && handle != 0)
        fn(handle);
}

void cDB::OpenDB(const QString &FileName)
{
    if (DB_Handle != 0)
        CloseDB();
    m_fileName = FileName;
    auto &api = EngineLibrary::api();
    QString message;
    int32_t handle = 0;
    if (EngineLibrary::Bind(api.sqlite_open, "sqlite_open", &message)) {
        char *err = nullptr;
        const QByteArray name = FileName.toUtf8();
        handle = api.sqlite_open(name.constData(), 0, &err);
        if (err) {
            message = QString::fromUtf8(err);
            if (EngineLibrary::Bind(api.sqlite_freemem, "sqlite_freemem", nullptr))
                api.sqlite_freemem(err);
        }
        if (handle == 0 && message.isEmpty())
            message = QStringLiteral("unable to open database: ") + FileName;
    }
    if (message.isEmpty() && handle != 0) {
        DB_Handle = handle;
        openConnections().append(this);
        EngineLibrary::SetBeforeUnload(&closeOpenConnections);
        const QFileInfo fi(FileName);
        // All three must hold: a write-protected file on an ordinary disk is not marked read-only
        // here, and its writes still go to the engine.
        m_readOnly = fi.exists() && !fi.isWritable() && modWinAPi::IsAppOnCDROM();
        return;
    }
    if (handle != 0) {
        api.sqlite_close(handle);
    }
    emit DBError(QStringLiteral("DatabaseOpen"), message);
    m_lastError = QStringLiteral("DatabaseOpen") + kCrLf2 + message;
}

bool cDB::run(const QString &SQL, RawResult &out)
{
    auto &api = EngineLibrary::api();
    QString bindError;
    // All five are bound before the query runs, because the error text and the array it may return
    // can only be read and freed through them.
    if (!EngineLibrary::Bind(api.qvl_sqlite_get_table, "qvl_sqlite_get_table", &bindError)
        || !EngineLibrary::Bind(api.qvl_number_of_rows_from_last_call, "qvl_number_of_rows_from_last_call", &bindError)
        || !EngineLibrary::Bind(api.qvl_SysFreeString, "qvl_SysFreeString", &bindError)
        || !EngineLibrary::Bind(api.qvl_SysStringByteLen, "qvl_SysStringByteLen", &bindError)
        || !EngineLibrary::Bind(api.qvl_SafeArrayDestroy, "qvl_SafeArrayDestroy", &bindError)) {
        out.error = bindError;
        return false;
    }
    qvl_bstr err = nullptr;
    const QByteArray sql = SQL.toUtf8();
    out.array = api.qvl_sqlite_get_table(DB_Handle, sql.constData(), &err);
    // The array carries its own row count (plus the row of names); the library's
    // last-call count is shared by every thread, so it is read only without an array.
    out.rows = out.array ? static_cast<int32_t>(out.array->cElements[0]) - 1 : api.qvl_number_of_rows_from_last_call();
    if (err) {
        out.error = fromBstrBytes(err);
        if (out.error.isEmpty())
            out.error = QStringLiteral("unknown error");
        api.qvl_SysFreeString(err);
        return false;
    }
    return true;
}

// The signal carries the whole statement; with truncate, the last error keeps only its first 100
// characters, ahead of a blank line and the message.
void cDB::fail(const QString &SQL, const QString &message, bool raise, bool truncate)
{
    if (raise)
        emit DBError(SQL, message);
    m_lastError = (truncate ? SQL.left(100) : SQL) + kCrLf2 + message;
}

std::unique_ptr<cRecordSet> cDB::ExecQuery(const QString &SQL, bool bThrowEventIfError)
{
    if (DB_Handle == 0)
        return nullptr;
    RawResult raw;
    if (!run(SQL, raw)) {
        fail(SQL, raw.error, bThrowEventIfError, false);
        return nullptr;
    }
    auto rs = std::make_unique<cRecordSet>();
    const int32_t n = raw.rows;
    // A result without rows comes back without columns too, so the check for duplicate names below
    // is not reached.
    if (n == 0)
        return rs;
    const qvl_safearray *a = raw.array;
    if (!a || static_cast<int32_t>(a->cElements[0]) - 1 != n) {
        fail(SQL, raw.error, bThrowEventIfError, true);
        return nullptr;
    }
    const int cols = static_cast<int>(a->cElements[1]);
    auto map = std::make_shared<cColumnMap>();
    map->names.reserve(cols);
    for (int c = 0; c < cols; ++c) {
        const QString name = cellText(a->pvData[c]);
        map->names.append(name);
        // Cells are found by lower-case name, so Id and ID in one result would hide each other.
        // The query fails instead and needs distinct aliases.
        if (map->index.contains(name.toLower())) {
            fail(SQL, QStringLiteral("две колони на резултата носят едно име: ") + name, bThrowEventIfError, false);
            return nullptr;
        }
        map->index.insert(name.toLower(), c);
        rs->Columns().Add(name, QString());
    }
    std::shared_ptr<const cColumnMap> shared = map;
    rs->Rows().reserve(n);
    // Cells lie row after row behind the names, and the pointer runs on through them all: with 3
    // columns it starts at cell 3, and the last cell of the second record is cell 8.
    const qvl_variant *cell = a->pvData + cols;
    for (int32_t r = 0; r < n; ++r) {
        QList<cDBItem> cells;
        cells.reserve(cols);
        for (int c = 0; c < cols; ++c, ++cell)
            cells.append(cDBItem(cellText(*cell)));
        rs->Rows().Add(cItems(shared, std::move(cells)));
    }
    return rs;
}

bool cDB::ExecNonQuery(const QString &SQL, bool bThrowEventIfError)
{
    if (DB_Handle == 0 || m_readOnly)
        return false;
    RawResult raw;
    if (run(SQL, raw))
        return true;
    fail(SQL, raw.error, bThrowEventIfError, true);
    return false;
}

QVariant cDB::GetSingleValue(const QString &SQL, const QVariant &DefaultValue, bool bThrowEventIfError)
{
    if (DB_Handle == 0)
        return QVariant();
    // LIMIT 1 is appended as text, so SQL must carry neither a LIMIT of its own nor a closing
    // semicolon.
    auto rs = ExecQuery(SQL + QStringLiteral(" LIMIT 1"), bThrowEventIfError);
    if (rs && rs->Rows().Count() > 0) {
        const QString &v = rs->Rows().Item(1).Items().Item(1).Value();
        return v.isNull() ? QVariant() : QVariant(v);
    }
    return DefaultValue;
}

std::optional<cDBRow> cDB::GetSingleRow(const QString &SQL, std::optional<cDBRow> DefaultValue, bool bThrowEventIfError)
{
    if (DB_Handle == 0)
        return std::nullopt;
    auto rs = ExecQuery(SQL + QStringLiteral(" LIMIT 1"), bThrowEventIfError);
    if (rs && rs->Rows().Count() > 0)
        return rs->Rows().Item(1);
    return DefaultValue;
}

bool cDB::ExecBound(const QString &SQL, const QList<QByteArray> &values, bool bThrowEventIfError)
{
    if (DB_Handle == 0 || m_readOnly)
        return false;
    auto &api = EngineLibrary::api();
    QString error;
    if (!EngineLibrary::Bind(api.qvl_exec_bound, "qvl_exec_bound", &error)
        || !EngineLibrary::Bind(api.qvl_SysFreeString, "qvl_SysFreeString", &error)
        || !EngineLibrary::Bind(api.qvl_SysStringByteLen, "qvl_SysStringByteLen", &error)) {
        fail(SQL, error, bThrowEventIfError, true);
        return false;
    }
    std::vector<const char *> data;
    std::vector<int64_t> lengths;
    data.reserve(static_cast<size_t>(values.size()));
    lengths.reserve(static_cast<size_t>(values.size()));
    // The engine gets pointers into the caller's arrays, not copies, so values must stay unchanged
    // until the call returns. The lengths are in bytes.
    for (const QByteArray &v : values) {
        data.push_back(v.constData());
        lengths.push_back(v.size());
    }
    qvl_bstr err = nullptr;
    const QByteArray sql = SQL.toUtf8();
    const int rc = api.qvl_exec_bound(DB_Handle, sql.constData(), static_cast<int32_t>(values.size()), data.data(),
                                      lengths.data(), &err);
    if (rc == 0 && !err)
        return true;
    error = fromBstrBytes(err);
    if (err)
        api.qvl_SysFreeString(err);
    if (error.isEmpty())
        error = QStringLiteral("unknown error");
    fail(SQL, error, bThrowEventIfError, true);
    return false;
}

bool cDB::SetConfined(bool on)
{
    if (DB_Handle == 0)
        return false;
    auto &api = EngineLibrary::api();
    QString err;
    if (!EngineLibrary::Bind(api.qvl_set_confined, "qvl_set_confined", &err)) {
        m_lastError = err;
        return false;
    }
    return api.qvl_set_confined(DB_Handle, on ? 1 : 0) == 0;
}

QString SqlEscape(const QString &text)
{
    QString out = text;
    // The text it's becomes it''s. Only apostrophes change: the LIKE wildcards % and _ keep their
    // meaning.
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QString SqlLiteral(const QString &text)
{
    return QLatin1Char('\'') + SqlEscape(text) + QLatin1Char('\'');
}

bool cDB::SetBusyTimeout(int ms)
{
    auto &api = EngineLibrary::api();
    if (DB_Handle == 0 || !EngineLibrary::Bind(api.sqlite_busy_timeout, "sqlite_busy_timeout", nullptr))
        return false;
    // The wait belongs to the open handle, so it is set after OpenDB, and again after each
    // reopening.
    api.sqlite_busy_timeout(DB_Handle, ms);
    return true;
}

// Works on a read-only connection too, as it only reads from it. No signal is raised: a failure
// shows in the result and in the last error, under the made-up statement BACKUP with the file
// name.
bool cDB::BackupTo(const QString &file)
{
    if (DB_Handle == 0)
        return false;
    auto &api = EngineLibrary::api();
    QString error;
    if (!EngineLibrary::Bind(api.qvl_backup, "qvl_backup", &error)
        || !EngineLibrary::Bind(api.qvl_SysFreeString, "qvl_SysFreeString", &error)
        || !EngineLibrary::Bind(api.qvl_SysStringByteLen, "qvl_SysStringByteLen", &error)) {
        fail(QStringLiteral("BACKUP ") + file, error, false, false);
        return false;
    }
    qvl_bstr err = nullptr;
    const QByteArray name = file.toUtf8();
    if (api.qvl_backup(DB_Handle, name.constData(), &err) == 0 && !err)
        return true;
    error = fromBstrBytes(err);
    if (err)
        api.qvl_SysFreeString(err);
    fail(QStringLiteral("BACKUP ") + file, error.isEmpty() ? QStringLiteral("unknown error") : error, false, false);
    return false;
}
