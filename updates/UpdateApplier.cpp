#include "updates/UpdateApplier.h"

#include <QDateTime>
#include <QFileInfo>

#include "core/Clock.h"
#include "updates/HalfEven.h"
#include "updates/UpdateStreamReader.h"
#include "core/SettingKeys.h"
#include "core/cDB.h"
#include "core/mdCrypting.h"

namespace {

// The event loop runs at most this often while a file is applied.
constexpr qint64 kEventsEveryMs = 20;

const QString kApply = SettingKey::TXT_UPDATE_FILE_APPLY;
const QString kCantApply = SettingKey::TXT_UPDATE_FILE_CANTAPPLY;
const QString kInvalid = SettingKey::TXT_UPDATE_FILE_INVALIDQUERY;
const QString kAlreadyApplied = SettingKey::TXT_UPDATE_FILE_ALREADYAPPLIED;

} // namespace

UpdateApplier::UpdateApplier(cDB &db, Host host, int keyModulus)
    : m_db(db), m_host(std::move(host)), m_modulus(keyModulus > 0 && keyModulus < 256 ? keyModulus : kDefaultKeyModulus)
{
}

void UpdateApplier::report(qint64 position, qint64 fileLength, bool force)
{
    const int pct = HalfEven::percentOf(position, fileLength);
    if (pct != m_lastPercent && m_host.progress) {
        m_lastPercent = pct;
        m_host.progress(pct);
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (force || now - m_lastEvents >= kEventsEveryMs) {
        m_lastEvents = now;
        if (m_host.processEvents)
            m_host.processEvents();
    }
}

void UpdateApplier::addApplied(int n)
{
    if (m_host.appliedCount)
        *m_host.appliedCount = n == 0 ? 0 : *m_host.appliedCount + n;
}

bool UpdateApplier::runBatch(const QString &batch)
{
    if (!m_db.SetConfined(true)) {
        m_error = m_db.LastDBError();
        return false;
    }
    const bool ok = m_db.ExecNonQuery(batch, false);
    if (!ok)
        m_error = m_db.LastDBError();
    if (!m_db.SetConfined(false)) {
        m_error = m_db.LastDBError();
        return false;
    }
    return ok;
}

bool UpdateApplier::runBound(const QString &statement, const QList<QByteArray> &values)
{
    if (!m_db.SetConfined(true)) {
        m_error = m_db.LastDBError();
        return false;
    }
    const bool ok = m_db.ExecBound(statement, values, false);
    if (!ok)
        m_error = m_db.LastDBError();
    if (!m_db.SetConfined(false)) {
        m_error = m_db.LastDBError();
        return false;
    }
    return ok;
}

bool UpdateApplier::ParseLine2(const QString &line2, QString *uti, QString *cdt)
{
    QString line = line2;
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const QStringList fields = line.split(QLatin1Char('|'));
    if (fields.size() < 2)
        return false;
    // The id is text, kept as written; only an empty one names nothing.
    const QString &id = fields.at(0);
    if (id.isEmpty())
        return false;
    const QString &key = fields.at(1);
    const QDate day = mdCrypting::DateOfKey(key);
    if (!day.isValid() || mdCrypting::EncodeDate(day) != key)
        return false;
    if (uti)
        *uti = id;
    if (cdt)
        *cdt = key;
    return true;
}

qint64 UpdateApplier::ReadStatementText(QFile &file, qint64 fileLength, qint64 position, qint64 &count, int key, QString &text)
{
    UpdateStreamReader stream(file, fileLength, m_modulus, position);
    stream.setKey(key);
    stream.onPiece = [this, fileLength](qint64 at) { report(at, fileLength, false); };
    return stream.ReadText(count, text);
}

UpdateApplier::Outcome UpdateApplier::CheckNotApplied(const QString &line2)
{
    QString uti;
    if (!ParseLine2(line2, &uti, nullptr))
        return Outcome::CantApply;
    const QVariant n = m_db.GetSingleValue(
        QStringLiteral("SELECT COUNT(*) FROM us WHERE uti = ") + SqlLiteral(uti) + QStringLiteral(" COLLATE NOCASE"), QVariant(), false);
    if (!n.isValid()) {
        m_error = m_db.LastDBError();
        return Outcome::NotRecorded;
    }
    return n.toString() == QLatin1String("0") ? Outcome::Committed : Outcome::AlreadyApplied;
}

bool UpdateApplier::RecordUpdate(const QString &line2)
{
    QString uti, cdt;
    if (!ParseLine2(line2, &uti, &cdt))
        return false;
    auto rs = m_db.ExecQuery(QStringLiteral("SELECT MAX(id) FROM us"), false);
    if (!rs) {
        m_error = m_db.LastDBError();
        return false;
    }
    qint64 maxId = 0;
    if (rs->Rows().Count() > 0) {
        const QString v = rs->Rows().Item(1).at(1);
        bool ok = true;
        if (!v.isEmpty())
            maxId = v.toLongLong(&ok);
        if (!ok)
            return false;
    }
    const QString adt = mdCrypting::EncodeDate(Clock::today());
    const QString sql = QStringLiteral("INSERT INTO us (id,uti,cdt,adt,tp) VALUES(") + QString::number(maxId + 1)
                        + QLatin1Char(',') + SqlLiteral(uti) + QLatin1Char(',') + SqlLiteral(cdt) + QLatin1Char(',')
                        + SqlLiteral(adt) + QStringLiteral(",'upd')");
    if (!m_db.ExecNonQuery(sql, false)) {
        m_error = m_db.LastDBError();
        return false;
    }
    return true;
}

UpdateApplier::Outcome UpdateApplier::readHeader(UpdateStreamReader &stream, const QString &lastId, QString &line2)
{
    if (!stream.ReadKey())
        return Outcome::InvalidData;
    QString line1;
    const bool whole1 = stream.ReadHeaderLine(line1);
    report(stream.position(), stream.length(), true);
    Outcome result = Outcome::Committed;
    if (!whole1)
        result = Outcome::InvalidData;
    else if (line1.isEmpty() || !line1.contains(lastId, Qt::CaseInsensitive))
        result = Outcome::NotNext;
    else if (!stream.ReadHeaderLine(line2))
        result = Outcome::InvalidData;
    else if (!ParseLine2(line2, nullptr, nullptr))
        result = Outcome::CantApply;
    report(stream.position(), stream.length(), true);
    return result;
}

UpdateApplier::Outcome UpdateApplier::applyRecords(UpdateStreamReader &stream)
{
    const qint64 fileLength = stream.length();
    QString batch;
    qint64 batchSize = 0;
    while (!stream.atEnd()) {
        if (m_host.stopRequested && m_host.stopRequested())
            return Outcome::Stopped;
        report(stream.position(), fileLength, false);
        const qsizetype start = batch.size();
        QList<QByteArray> values;
        qint32 length = 0;
        if (!stream.ReadRecord(batch, values, length))
            return Outcome::InvalidData;
        batchSize += length;
        addApplied(1);
        batch += QLatin1String("\n;");
        if (!values.isEmpty()) {
            // A statement with bound literals runs by itself, after the statements before it.
            const QString statement = batch.mid(start);
            batch.truncate(start);
            if ((!batch.isEmpty() && !runBatch(batch)) || !runBound(statement, values))
                return Outcome::InvalidData;
            batch.clear();
            batchSize = 0;
        } else if (stream.atEnd() || batchSize > kBatchBytes) {
            if (!runBatch(batch))
                return Outcome::InvalidData;
            batch.clear();
            batchSize = 0;
        }
    }
    return Outcome::Committed;
}

bool UpdateApplier::fail(Outcome failure)
{
    addApplied(0);
    m_outcome = failure;
    if (m_host.status) {
        if (failure == Outcome::InvalidData)
            m_host.status(kInvalid);
        else if (failure == Outcome::AlreadyApplied)
            m_host.status(kAlreadyApplied);
        else if (failure == Outcome::NotNext || failure == Outcome::CantApply || failure == Outcome::NotRecorded)
            m_host.status(kCantApply);
    }
    return false;
}

bool UpdateApplier::ApplyUpdateFile(const QString &strFile)
{
    m_error.clear();
    m_outcome = Outcome::Missing;
    m_lastPercent = -1;
    m_lastEvents = 0;

    QFile file(strFile);
    // The member file goes in every case, whatever happens below.
    struct Remover {
        QFile &file;
        ~Remover()
        {
            file.close();
            QFile::remove(file.fileName());
        }
    } remover{file};

    auto last = m_db.ExecQuery(QStringLiteral("SELECT uti FROM us ORDER BY cdt DESC, id DESC LIMIT 1"), true);
    if (!last) {
        m_error = m_db.LastDBError();
        m_outcome = Outcome::NotBegun;
        return false;
    }
    const QString lastId = last->Rows().Count() > 0 ? last->Rows().Item(1).at(1) : QString();
    const qint64 fileLength = QFileInfo(strFile).size();
    if (!QFileInfo(strFile).isFile() || !file.open(QIODevice::ReadOnly))
        return false;

    if (m_host.progress)
        m_host.progress(0);
    m_lastPercent = 0;
    if (m_host.status)
        m_host.status(kApply);

    cTransaction tr(m_db);
    if (!tr.Begin()) {
        // Another transaction may be open on the connection: it is not ours to end.
        m_error = m_db.LastDBError();
        m_outcome = Outcome::NotBegun;
        if (m_host.status)
            m_host.status(kCantApply);
        return false;
    }

    UpdateStreamReader stream(file, fileLength, m_modulus);
    stream.onPiece = [this, fileLength](qint64 at) { report(at, fileLength, false); };
    QString line2;
    Outcome failure = readHeader(stream, lastId, line2);
    if (failure == Outcome::Committed)
        failure = CheckNotApplied(line2);
    if (failure == Outcome::Committed)
        failure = applyRecords(stream);
    // A stop that came while the last batch ran still undoes the file.
    if (failure == Outcome::Committed && m_host.stopRequested && m_host.stopRequested())
        failure = Outcome::Stopped;
    file.close();
    QFile::remove(strFile);

    if (failure == Outcome::Committed && !RecordUpdate(line2))
        failure = Outcome::NotRecorded;
    if (failure != Outcome::Committed) {
        tr.Rollback();
        return fail(failure);
    }
    if (!tr.Commit()) {
        m_error = m_db.LastDBError();
        return fail(Outcome::NotRecorded);
    }
    addApplied(1);
    m_outcome = Outcome::Committed;
    return true;
}
