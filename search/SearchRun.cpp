#include "search/SearchRun.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <sys/stat.h>

#include "library/DocumentKey.h"
#include "core/ProgramState.h"
#include "core/cDB.h"
#include "core/mdCrypting.h"

namespace SearchRun {

namespace {

// What the worker and the waiting thread share.
struct Shared {
    std::mutex mutex;
    cDB *active = nullptr;   // the worker's connection while its statement runs
    std::atomic<bool> done{false};
    std::atomic<bool> stop{false};   // asked by the waiting thread
    std::unique_ptr<cRecordSet> rows;
    QVector<SearchHit> hits;
    bool complete = false;   // every row became a hit
    qint64 statementMs = 0;
    QString error;
};

// The worker's connection, kept from one search to the next so that the next finds
// the pages it reads already in its cache. Kept only for the same file: a file put
// in its place since (another device or inode) gets a new connection, and the old one
// is closed.
class KeptConnection {
public:
    // A connection with the file it was opened on, as that file was when it was opened.
    struct Lease {
        std::unique_ptr<cDB> db;
        QString file;
        QByteArray id;
    };

    Lease take(const QString &file)
    {
        Lease held;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            held = std::move(m_held);
            m_held = Lease();
        }
        const QByteArray id = identity(file);
        if (held.db && held.file == file && held.id == id && !id.isEmpty() && held.db->DB_Handle != 0)
            return held;
        // Another file, or the one at the path was replaced: the old connection goes.
        held.db.reset();
        auto db = std::make_unique<cDB>();
        db->OpenDB(file);
        return {std::move(db), file, id};
    }
    void give(Lease lease)
    {
        if (!lease.db || lease.db->DB_Handle == 0)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_held.db || m_held.db->DB_Handle == 0)
            m_held = std::move(lease);
    }

private:
    static QByteArray identity(const QString &file)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(file).constData(), &st) != 0)
            return QByteArray();
        return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino));
    }

    std::mutex m_mutex;
    Lease m_held;
};

// Never destroyed: its connection is closed with the others before the engine goes.
KeptConnection &kept()
{
    static auto *k = new KeptConnection();
    return *k;
}

} // namespace

namespace {

SearchHit hitWithDate(const QString &titid, const QString &docid, const QString &dv, const QString &tt,
                      const QString &date, const QString &tp)
{
    SearchHit h;
    h.tag = tp;
    // Each text is put together in one piece of memory.
    auto join = [](std::initializer_list<QStringView> parts) {
        qsizetype n = 0;
        for (QStringView p : parts)
            n += p.size();
        QString out;
        out.reserve(n);
        for (QStringView p : parts)
            out.append(p);
        return out;
    };
    if (tp == QLatin1String("1")) {
        h.key = DocumentKey::Version(docid);
        h.text = join({tt, u"  ( ДВ. ", dv, u" от ", date, u" )"});
    } else {
        // A stored form is known by its stored file: "F" & bf.id.
        h.key = tp == QLatin1String("7") ? join({u"F", dv}) : DocumentKey::Document(titid);
        h.text = join({tt, u"  ( ", date, u" )"});
    }
    return h;
}

} // namespace

QString displayDate(const QString &dt, const QStringList &months)
{
    // The text getRightDate makes of the key's "YYYY-MM-DD", put together without that
    // text; a year of another length goes the long way.
    const QDate d = mdCrypting::DateOfKey(dt);
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (!d.isValid() || year < 1000 || year > 9999 || month >= months.size())
        return ProgramState::getRightDate(mdCrypting::DecodeDate(dt, false));
    const QString &name = months.at(month);
    QString out;
    out.reserve(name.size() + 8);
    out.append(QChar(u'0' + day / 10)).append(QChar(u'0' + day % 10)).append(QLatin1Char(' '));
    out.append(name).append(QLatin1Char(' '));
    for (int div = 1000; div > 0; div /= 10)
        out.append(QChar(u'0' + year / div % 10));
    return out;
}

SearchHit hitFromRow(const QString &titid, const QString &docid, const QString &dv, const QString &tt,
                     const QString &dt, const QString &tp)
{
    return hitWithDate(titid, docid, dv, tt, displayDate(dt, ProgramState::instance().aMonths), tp);
}

namespace {

bool convertRows(const cRecordSet &rows, QVector<SearchHit> &hits, const QStringList &months,
                 const std::function<bool()> &stop, int every)
{
    const cRows &all = rows.Rows();
    hits.clear();
    hits.reserve(all.Count());
    // The columns by position, found once; each date key's text made once (many rows share one).
    int at[6] = {0, 0, 0, 0, 0, 0};
    const char *names[6] = {"titid", "docid", "dv", "tt", "dt", "tp"};
    for (int k = 0; k < 6; ++k)
        for (int c = 1; c <= rows.Columns().Count(); ++c)
            if (rows.Columns().Item(c).ColumnName.compare(QLatin1String(names[k]), Qt::CaseInsensitive) == 0) {
                at[k] = c;
                break;
            }
    QHash<QString, QString> dates;
    int n = 0;
    for (const cDBRow &row : all) {
        const cItems &it = row.Items();
        auto cell = [&](int k) -> const QString & { return (at[k] ? it.Item(at[k]) : it.Item(names[k])).Value(); };
        const QString &dt = cell(4);
        auto date = dates.constFind(dt);
        if (date == dates.constEnd())
            date = dates.insert(dt, displayDate(dt, months));
        hits.append(hitWithDate(cell(0), cell(1), cell(2), cell(3), *date, cell(5)));
        if (every > 0 && ++n % every == 0 && stop())
            return false;
    }
    return true;
}

qint64 msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

// The statement on a connection of the worker's own; with counted, its rows made hits
// there as well (see runHits).
Outcome execute(cDB &db, const QString &sql, const std::function<bool()> &stopRequested,
                const std::function<void()> &started, const std::function<void(int)> *counted)
{
    Outcome out;
    const auto t0 = std::chrono::steady_clock::now();
    const QStringList months = ProgramState::instance().aMonths;
    const QString file = db.FileName();
    if (file.isEmpty() || file == QLatin1String(":memory:") || !QFileInfo::exists(file) || db.DB_Handle == 0) {
        if (started)
            started();
        out.rows = db.ExecQuery(sql, false);
        out.statementMs = msSince(t0);
        auto stop = [&] { return stopRequested && stopRequested(); };
        out.status = !out.rows ? Status::Failed : stop() ? Status::Stopped : Status::Done;
        if (!out.rows)
            out.error = db.LastDBError();
        if (out.status != Status::Done) {
            out.rows.reset();
            return out;
        }
        out.count = out.rows->Rows().Count();
        if (counted) {
            (*counted)(out.count);
            auto heard = [&] {
                QCoreApplication::processEvents();
                return stop();
            };
            const bool complete = !stop() && convertRows(*out.rows, out.hits, months, heard, 2000);
            out.rows.reset();
            if (!complete) {
                out.hits.clear();
                out.status = Status::Stopped;
            }
        }
        return out;
    }
    // Every entry point the worker uses is bound here first, on this thread.
    cDB::BindInterrupt();
    db.GetSingleValue(QStringLiteral("SELECT 1"), QVariant(), false);

    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    bool stopped = false;
    auto askStop = [&] {
        if (stopped || !stopRequested || !stopRequested())
            return;
        stopped = true;
        shared->stop = true;
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->active)
            shared->active->Interrupt();
    };
    // started and counted are called once each, here: from the loop when the worker tells
    // it has begun and the rows' number, or after the wait when the loop ended first. A
    // stop either asks for is passed on at once. The calls wait for the worker to be
    // running: a thread that this one keeps busy from its start may not run before it yields.
    bool startedCalled = false;
    auto callStarted = [&] {
        if (startedCalled)
            return;
        startedCalled = true;
        if (started)
            started();
        askStop();
    };
    int countedRows = -1;
    bool countedCalled = false;
    auto callCounted = [&](int n) {
        callStarted();
        if (countedCalled)
            return;
        countedCalled = true;
        (*counted)(n);
        askStop();
    };
    const bool makeHits = counted != nullptr;
    std::thread worker([shared, file, sql, &loop, &callStarted, &callCounted, &countedRows, makeHits, months, t0] {
        QMetaObject::invokeMethod(&loop, [&callStarted] { callStarted(); }, Qt::QueuedConnection);
        KeptConnection::Lease lease = kept().take(file);
        cDB *own = lease.db.get();
        if (own->DB_Handle == 0) {
            shared->error = own->LastDBError();
        } else {
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->active = own;
            }
            shared->rows = own->ExecQuery(sql, false);
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->active = nullptr;
            }
            shared->statementMs = msSince(t0);
            if (!shared->rows)
                shared->error = own->LastDBError();
            kept().give(std::move(lease));
        }
        if (makeHits && shared->rows && !shared->stop) {
            // The waiting thread hears the number at once and makes ready while the rows
            // become hits here; the rows are freed here too.
            const int n = shared->rows->Rows().Count();
            QMetaObject::invokeMethod(&loop, [&callCounted, n] { callCounted(n); }, Qt::QueuedConnection);
            countedRows = n;
            shared->complete = convertRows(*shared->rows, shared->hits, months, [&] { return shared->stop.load(); }, 256);
            shared->rows.reset();
        }
        shared->done = true;
        // The wait ends as soon as the rows are there; the loop outlives this thread (joined below).
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    // Asks for a stop every few milliseconds while the statement runs.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (shared->done) {
            loop.quit();
            return;
        }
        askStop();
    });
    poll.start();
    if (!shared->done)
        loop.exec();
    worker.join();
    callStarted();
    if (makeHits && countedRows >= 0)
        callCounted(countedRows);
    // A stop asked before the last row is in counts, even when the worker finished first.
    askStop();
    out.statementMs = shared->statementMs;
    if (stopped || (countedRows >= 0 && !shared->complete)) {
        out.status = Status::Stopped;
        return out;
    }
    out.error = shared->error;
    if (makeHits) {
        out.status = countedRows >= 0 ? Status::Done : Status::Failed;
        out.count = std::max(countedRows, 0);
        out.hits = std::move(shared->hits);
    } else {
        out.rows = std::move(shared->rows);
        out.status = out.rows ? Status::Done : Status::Failed;
        out.count = out.rows ? out.rows->Rows().Count() : 0;
    }
    return out;
}

} // namespace

Outcome run(cDB &db, const QString &sql, const std::function<bool()> &stopRequested)
{
    return execute(db, sql, stopRequested, {}, nullptr);
}

Outcome runHits(cDB &db, const QString &sql, const std::function<bool()> &stopRequested,
                const std::function<void()> &started, const std::function<void(int)> &counted)
{
    const std::function<void(int)> none = [](int) {};
    return execute(db, sql, stopRequested, started, counted ? &counted : &none);
}

QString keysText(const QList<SearchHit> &hits)
{
    QString s = QStringLiteral(",");
    for (const SearchHit &h : hits)
        s += h.key + QLatin1Char(',');
    return s;
}

int32_t keyId(const QString &key)
{
    bool ok = false;
    const int32_t id = key.mid(1).toInt(&ok);
    return ok ? id : -1;
}

QString replacePlaceholder(const QString &templateText, const QString &placeholder, const QString &value)
{
    QString out = templateText;
    qsizetype at = 0;
    while ((at = out.indexOf(placeholder, at, Qt::CaseInsensitive)) >= 0) {
        out.replace(at, placeholder.size(), value);
        at += value.size();
    }
    return out;
}

} // namespace SearchRun

void SearchResultModel::setHits(QVector<SearchHit> hits)
{
    beginResetModel();
    m_hits = std::move(hits);
    endResetModel();
}

int SearchResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_hits.size());
}

QVariant SearchResultModel::data(const QModelIndex &index, int role) const
{
    const SearchHit *h = hit(index.row());
    if (!h || index.column() != 0)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return h->text;
    return QVariant();
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Резултати");
    return QVariant();
}
