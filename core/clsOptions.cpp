/*
 * Opens the main and the user database on first use and keeps the program's settings in the user
 * one. Settings are read through DBProperty and written through writeProperty, singly or as one
 * transaction. A failed write statement raises DBError each time, but the registered notice hears
 * of it only once until a write succeeds. The options object lives from the first GetOptions to
 * Release, while the notice is held apart and outlasts it. Texts::Get reads interface texts from
 * the settings and has a fallback for empty ones.
 */
#include "core/clsOptions.h"

#include <QFileInfo>

#include "core/DataFolder.h"
#include "core/Clock.h"
#include "core/DBFailure.h"
#include "core/Decl.h"
#include "core/SettingKeys.h"
#include "core/cDB.h"
#include "core/mdCrypting.h"
#include "core/modFunctions.h"

namespace {
// A lock that another program holds for a moment is waited for this long before it counts.
constexpr int kBusyTimeoutMs = 3000;
} // namespace

clsOptions::clsOptions() = default;
clsOptions::~clsOptions() = default;

cDB *clsOptions::DB()
{
    // The object is kept even if the open failed, so later calls do not try again; DB_Handle tells
    // callers whether it is open.
    if (mvarDB)
        return mvarDB.get();
    mvarDB = std::make_unique<cDB>();
    const QString path = MainDBPath();
    // The engine would make an empty database at a missing path: open only a file that exists.
    if (!QFileInfo(path).isFile()) {
        m_dbOpenError = QStringLiteral("Липсва файлът на основната база данни: ") + path;
        return mvarDB.get();
    }
    mvarDB->OpenDB(path);
    mvarDB->SetBusyTimeout(Clock::interval(kBusyTimeoutMs));
    // SetBusyTimeout leaves the last error alone, so LastErrorWasLock still judges the open.
    if (mvarDB->DB_Handle == 0)
        m_dbOpenError = (mvarDB->LastErrorWasLock() ? QStringLiteral("Основната база данни е заключена от друга програма: ")
                                                    : QStringLiteral("Основната база данни не може да бъде отворена: "))
                        + path;
    return mvarDB.get();
}

QString clsOptions::MainDBPath() const
{
    return sDBPath.isEmpty() ? DataFolder::path(QStringLiteral("DB/KorDb.db")) : sDBPath;
}

QString clsOptions::UserDBPath()
{
    return DataFolder::path(QStringLiteral("DB/UserDb.db"));
}

cDB *clsOptions::UserDB()
{
    if (mvarUserDB)
        return mvarUserDB.get();
    const QString path = UserDBPath();
    // Without the file the answer is null and nothing is kept, so a later call looks again.
    if (!modFunctions::FileExists(path))
        return nullptr;
    mvarUserDB = std::make_unique<cDB>();
    mvarUserDB->OpenDB(path);
    mvarUserDB->SetBusyTimeout(Clock::interval(kBusyTimeoutMs));
    EnsureDefaultSettings();
    // The interface texts as they are now: what a message says while the file cannot be
    // read later (locked by another program) instead of nothing.
    if (mvarUserDB->DB_Handle != 0) {
        // substr compares the prefix literally; in LIKE 'TXT_%' the underscore would match any
        // character.
        if (auto rs = mvarUserDB->ExecQuery(QStringLiteral("SELECT Key, Value FROM Settings WHERE substr(Key, 1, 4)='TXT_'"),
                                            false)) {
            for (const cDBRow &r : rs->Rows())
                m_textsAtOpen.insert(r["Key"], r["Value"]);
        }
    }
    return mvarUserDB.get();
}

bool clsOptions::UserDBReadable()
{
    // SQLite may open a file that it cannot read, so only a query proves it. An empty Settings
    // table counts as readable: ExecQuery then returns a record set without rows, not null.
    cDB *db = UserDB();
    return db && db->DB_Handle != 0 && db->ExecQuery(QStringLiteral("SELECT Key FROM Settings LIMIT 1"), false) != nullptr;
}

const QList<QPair<QString, QString>> &clsOptions::DefaultSettings()
{
    static const QList<QPair<QString, QString>> defaults = {
        {SettingKey::InternetPage, QStringLiteral("https://www.varnikor.bg/")},
        {SettingKey::FontName, QStringLiteral("MS Sans Serif")},
        {SettingKey::FontSize, QStringLiteral("8")},
        {SettingKey::FontBold, QStringLiteral("0")},
        {SettingKey::FontCharset, QStringLiteral("204")},
        {SettingKey::FontItalic, QStringLiteral("0")},
        {SettingKey::AutomaticUpdates, QStringLiteral("0")},
        {SettingKey::ListUpdatesPage, QStringLiteral("https://update.varnikor.bg/start/listupdates.php?luid=[LUID]")},
        {SettingKey::GetUpdatePage, QStringLiteral("https://update.varnikor.bg/start/getupdate.php?uid=[UID]")},
    };
    return defaults;
}

void clsOptions::EnsureDefaultSettings()
{
    cDB *db = mvarUserDB.get();
    if (!db || db->DB_Handle == 0)
        return;
    // Adds only missing keys, so values already stored stay as they are.
    for (const auto &[key, value] : DefaultSettings()) {
        const QVariant n = db->GetSingleValue(QStringLiteral("SELECT Count(*) FROM Settings WHERE Key=") + SqlLiteral(key),
                                              QVariant(), false);
        // Only a count of 0 adds the row: a failed query changes nothing.
        if (n.isValid() && n.toString() == QLatin1String("0"))
            db->ExecNonQuery(QStringLiteral("INSERT INTO Settings(Key,Value) VALUES(") + SqlLiteral(key) + QStringLiteral(", ")
                                 + SqlLiteral(value) + QLatin1Char(')'),
                             false);
    }
}

QString clsOptions::DBProperty(const QString &strKey)
{
    cDB *db = UserDB();
    if (!db)
        return QString();
    const QVariant v = db->GetSingleValue(QStringLiteral("SELECT Value FROM Settings WHERE Key=") + SqlLiteral(strKey),
                                          QString(), true);
    // A missing key, a NULL value, a failed query and a closed connection all come out as "" here.
    const QString s = v.toString();
    return s.isNull() ? QStringLiteral("") : s;
}

namespace {

struct WriteNotice {
    ModStaticOptions::WriteFailureNotice notice;
    bool told = false;   // a failure was told and no write has succeeded since
};

WriteNotice &writeNotice()
{
    static WriteNotice w;
    return w;
}

} // namespace

// Callers must have opened the user database. Success does not clear told here, because inside
// setDBProperties the write may yet be rolled back.
bool clsOptions::writeProperty(const QString &strKey, const QString &strValue)
{
    cDB *db = mvarUserDB.get();
    const QString key = SqlLiteral(strKey);
    const QString count = QStringLiteral("SELECT Count(*) FROM Settings WHERE Key=") + key;
    const QVariant n = db->GetSingleValue(count, QVariant(), false);
    if (!n.isValid()) {
        // The table cannot be read: write nothing rather than a stray row.
        writeFailed(strKey, count);
        return false;
    }
    // A count of 0 inserts a row; otherwise the UPDATE changes every row with the key.
    const QString sql = n.toString() == QLatin1String("0")
        ? QStringLiteral("INSERT INTO Settings(Key,Value) VALUES(") + key + QStringLiteral(", ") + SqlLiteral(strValue)
              + QLatin1Char(')')
        : QStringLiteral("UPDATE Settings SET Value=") + SqlLiteral(strValue) + QStringLiteral(" WHERE Key=") + key;
    if (!db->ExecNonQuery(sql, false)) {
        writeFailed(strKey, sql);
        return false;
    }
    return true;
}

bool clsOptions::setDBProperty(const QString &strKey, const QString &strValue)
{
    cDB *db = UserDB();
    if (!db || db->DB_Handle == 0 || !writeProperty(strKey, strValue))
        return false;
    writeNotice().told = false;
    return true;
}

bool clsOptions::setDBProperties(const QList<QPair<QString, QString>> &values)
{
    cDB *db = UserDB();
    if (!db || db->DB_Handle == 0)
        return false;
    if (values.isEmpty())
        return true;
    // All values are stored or none. A key listed twice keeps its last value, since the second
    // write finds the first one's row and updates it. Begin fails if the connection already has a
    // transaction open.
    cTransaction t(*db);
    if (!t.Begin()) {
        // The notice takes one key, so the first stands for the whole list.
        writeFailed(values.first().first, QStringLiteral("BEGIN TRANSACTION;"));
        return false;
    }
    for (const auto &[key, value] : values) {
        if (!writeProperty(key, value))
            return false;   // the guard rolls back every value written before
    }
    if (!t.Commit()) {
        writeFailed(values.first().first, QStringLiteral("COMMIT TRANSACTION;"));
        return false;
    }
    writeNotice().told = false;
    return true;
}

void clsOptions::writeFailed(const QString &strKey, const QString &SQL)
{
    cDB *db = mvarUserDB.get();
    emit DBError(SQL, DBFailure::EngineMessage(*db));
    const QString reason = DBFailure::Explain(*db, QStringLiteral("setting ") + strKey);
    WriteNotice &w = writeNotice();
    if (w.told || !w.notice)
        return;
    // Set before the call: if the notice itself tries a write that fails, it is not called again
    // from within.
    w.told = true;
    w.notice(strKey, reason);
}

void clsOptions::InsertOpenedDocumentInDB(int32_t dvi, const QString &sType)
{
    cDB *db = UserDB();
    if (!db || db->DB_Handle == 0)
        return;
    const QString found = db->GetSingleValue(QStringLiteral("SELECT id FROM od WHERE dvi=") + QString::number(dvi)
                                                 + QStringLiteral(" AND tp=") + SqlLiteral(sType),
                                             QString(), false)
                              .toString();
    const QString key = mdCrypting::EncodeDate(Clock::today());
    bool isId = false;
    // No matching row gives "", which is not a number, so a new row is inserted; an id such as
    // "17" has its date renewed instead.
    const qlonglong id = found.toLongLong(&isId);
    if (isId)
        db->ExecNonQuery(QStringLiteral("UPDATE od SET dt=") + SqlLiteral(key) + QStringLiteral(" WHERE id=") + QString::number(id),
                         true);
    else
        db->ExecNonQuery(QStringLiteral("INSERT INTO od VALUES(NULL, ") + QString::number(dvi) + QStringLiteral(", ")
                             + SqlLiteral(sType) + QStringLiteral(", ") + SqlLiteral(key) + QLatin1Char(')'),
                         true);
}

namespace ModStaticOptions {

namespace {
std::unique_ptr<clsOptions> &holder()
{
    static std::unique_ptr<clsOptions> mOptions;
    return mOptions;
}
} // namespace

clsOptions &GetOptions()
{
    auto &h = holder();
    if (!h)
        h = std::make_unique<clsOptions>();
    return *h;
}

void Release()
{
    // Destroys the options object and its databases, which closes them: references and cDB
    // pointers obtained earlier are then invalid. The next GetOptions starts a new object.
    holder().reset();
}

void SetWriteFailureNotice(WriteFailureNotice notice)
{
    writeNotice().notice = std::move(notice);
    // A new notice has told nothing yet, so it hears of the very next failure.
    writeNotice().told = false;
}

} // namespace ModStaticOptions

namespace Texts {

QString Replace(const QString &text, const QString &placeholder, const QString &value)
{
    // QString::replace with an empty search text would put the value between all the characters.
    if (placeholder.isEmpty())
        return text;
    QString out = text;
    return out.replace(placeholder, value, Qt::CaseInsensitive);
}

QString ReplaceFirst(const QString &text, const QString &placeholder, const QString &value)
{
    if (placeholder.isEmpty())
        return text;
    // With placeholder [UID] and value 7, the text [uid]-[UID] becomes 7-[UID]; Replace would give
    // 7-7.
    const qsizetype at = text.indexOf(placeholder, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    QString out = text;
    return out.replace(at, placeholder.size(), value);
}

QString Get(const QString &key)
{
    clsOptions &o = ModStaticOptions::GetOptions();
    // Read first, because this call opens the user database, and that opening collects the texts
    // kept for later. A text stored empty falls back too.
    const QString text = o.DBProperty(key);
    return text.isEmpty() ? o.TextAtOpen(key) : text;
}

} // namespace Texts
