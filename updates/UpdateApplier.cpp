#include "UpdateApplier.h"

#include <QDateTime>
#include <QFileInfo>

#include "Clock.h"
#include "Cp1251.h"
#include "cDB.h"
#include "mdCrypting.h"

namespace {

constexpr qint64 kChunkChars = 5000;
// The event loop runs at most this often while a file is applied.
constexpr qint64 kEventsEveryMs = 20;

const QString kApply = QStringLiteral("TXT_UPDATE_FILE_APPLY");
const QString kCantApply = QStringLiteral("TXT_UPDATE_FILE_CANTAPPLY");
const QString kInvalid = QStringLiteral("TXT_UPDATE_FILE_INVALIDQUERY");

int percentOf(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return 0;
    const qint64 num = part * 100;
    qint64 q = num / whole;
    const qint64 r2 = (num % whole) * 2;
    if (r2 > whole || (r2 == whole && (q % 2) != 0))
        ++q;
    return static_cast<int>(q);
}

} // namespace

UpdateApplier::UpdateApplier(cDB &db, Host host, int keyModulus)
    : m_db(db), m_host(std::move(host)), m_modulus(keyModulus > 0 && keyModulus < 256 ? keyModulus : kDefaultKeyModulus)
{
    setKey(0);
}

void UpdateApplier::setKey(int key)
{
    if (key == m_key)
        return;
    m_key = key;
    for (int s = 0; s < 256; ++s)
        m_table[static_cast<size_t>(s)] = Cp1251::ToUnicode(static_cast<unsigned char>((s + key) & 0xff));
}

void UpdateApplier::report(qint64 position, qint64 fileLength, bool force)
{
    const int pct = percentOf(position, fileLength);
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

bool UpdateApplier::EndsCleanly(QStringView s)
{
    enum { Normal, Quote, DoubleQuote, Backtick, Bracket, LineComment, BlockComment } st = Normal;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        const char16_t next = i + 1 < n ? s[i + 1].unicode() : u'\0';
        switch (st) {
        case Normal:
            if (c == u'\'')
                st = Quote;
            else if (c == u'"')
                st = DoubleQuote;
            else if (c == u'`')
                st = Backtick;
            else if (c == u'[')
                st = Bracket;
            else if (c == u'-' && next == u'-')
                st = LineComment, ++i;
            else if (c == u'/' && next == u'*')
                st = BlockComment, ++i;
            break;
        case Quote:   // a doubled quote leaves and re-enters at once
            if (c == u'\'')
                st = Normal;
            break;
        case DoubleQuote:
            if (c == u'"')
                st = Normal;
            break;
        case Backtick:
            if (c == u'`')
                st = Normal;
            break;
        case Bracket:
            if (c == u']')
                st = Normal;
            break;
        case LineComment:
            if (c == u'\n')
                st = Normal;
            break;
        case BlockComment:
            if (c == u'*' && next == u'/')
                st = Normal, ++i;
            break;
        }
    }
    // A line comment ends at the line break that follows every statement.
    return st == Normal || st == LineComment;
}

bool UpdateApplier::ParseLine2(const QString &line2, QString *uti, QString *cdt)
{
    QString line = line2;
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const QStringList fields = line.split(QLatin1Char('|'));
    if (fields.size() < 2)
        return false;
    const QString &id = fields.at(0);
    if (id.isEmpty() || id.size() > 18)
        return false;
    for (const QChar ch : id)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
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
    if (position + count > fileLength)
        count = fileLength - position;
    if (count <= 0) {
        count = 0;
        return 0;
    }
    setKey(key);
    text.reserve(text.size() + count + 2);   // room for the terminator that follows
    char bytes[kChunkChars];
    char16_t chars[kChunkChars];
    qint64 done = 0;
    while (done < count) {
        const qint64 want = std::min<qint64>(kChunkChars, count - done);
        const qint64 got = file.read(bytes, want);
        if (got <= 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            const char16_t c = m_table[static_cast<unsigned char>(bytes[i])];
            if (c == 0)
                return -1;   // a NUL would end the statement text inside the engine
            chars[i] = c;
        }
        text.append(QStringView(chars, got));
        done += got;
        if (got == kChunkChars && done < count)
            report(position + done, fileLength, false);
        if (got < want)
            break;
    }
    return done;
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

    cTransaction tr;
    tr.DBObj = &m_db;
    if (!tr.Begin()) {
        // Another transaction may be open on the connection: it is not ours to end.
        m_error = m_db.LastDBError();
        m_outcome = Outcome::NotBegun;
        if (m_host.status)
            m_host.status(kCantApply);
        return false;
    }

    Outcome failure = Outcome::Committed;
    QString line2;
    char keyBytes[2];
    qint64 position = 0;
    if (file.read(keyBytes, 2) != 2) {
        failure = Outcome::InvalidData;
    } else {
        const int key = (static_cast<unsigned char>(keyBytes[0]) + static_cast<unsigned char>(keyBytes[1])) % m_modulus;
        setKey(key);
        position = 2;
        auto readLine = [&](QString &line) {
            char b;
            while (file.getChar(&b)) {
                ++position;
                const char16_t c = m_table[static_cast<unsigned char>(b)];
                if (c == u'\n')
                    return true;
                line.append(QChar(c));
            }
            return false;
        };
        QString line1;
        const bool whole1 = readLine(line1);
        report(position, fileLength, true);
        if (!whole1) {
            failure = Outcome::InvalidData;
        } else if (line1.isEmpty() || !line1.contains(lastId, Qt::CaseInsensitive)) {
            failure = Outcome::CantApply;
        } else if (!readLine(line2)) {
            failure = Outcome::InvalidData;
        } else if (!ParseLine2(line2, nullptr, nullptr)) {
            failure = Outcome::CantApply;
        }
        report(position, fileLength, true);

        QString batch;
        qint64 batchSize = 0;
        while (failure == Outcome::Committed && position < fileLength) {
            if (m_host.stopRequested && m_host.stopRequested()) {
                failure = Outcome::Stopped;
                break;
            }
            report(position, fileLength, false);
            unsigned char len[4];
            if (file.read(reinterpret_cast<char *>(len), 4) != 4) {
                failure = Outcome::InvalidData;
                break;
            }
            position += 4;
            const int32_t L = static_cast<int32_t>((uint32_t(len[0]) << 24) | (uint32_t(len[1]) << 16)
                                                   | (uint32_t(len[2]) << 8) | uint32_t(len[3]));
            // Below 1 the length is damaged; 1 is an operation without text; a record
            // that runs past the end of the file is cut off.
            if (L < 2 || L > fileLength - position) {
                failure = Outcome::InvalidData;
                break;
            }
            batchSize += L;
            char op;
            if (!file.getChar(&op)) {
                failure = Outcome::InvalidData;
                break;
            }
            ++position;
            const qsizetype start = batch.size();
            switch (m_table[static_cast<unsigned char>(op)]) {
            case u'c':
                batch += QLatin1String("REPLACE INTO ");
                break;
            case u'q':
                batch += QLatin1String("DELETE FROM ");
                break;
            case u'o':
                batch += QLatin1String("UPDATE ");
                break;
            default:
                break;
            }
            qint64 count = L - 1;
            const qint64 got = ReadStatementText(file, fileLength, position, count, key, batch);
            if (got != L - 1 || !EndsCleanly(QStringView(batch).mid(start))) {
                failure = Outcome::InvalidData;
                break;
            }
            position += got;
            addApplied(1);
            batch += QLatin1String("\n;");
            if (position == fileLength || batchSize > kBatchBytes) {
                if (!runBatch(batch)) {
                    failure = Outcome::InvalidData;
                    break;
                }
                batch.clear();
                batchSize = 0;
            }
        }
    }

    // A stop that came while the last batch ran still undoes the file.
    if (failure == Outcome::Committed && m_host.stopRequested && m_host.stopRequested())
        failure = Outcome::Stopped;
    file.close();
    QFile::remove(strFile);

    if (failure == Outcome::Committed && !RecordUpdate(line2))
        failure = Outcome::NotRecorded;
    if (failure == Outcome::Committed) {
        if (tr.Commit()) {
            addApplied(1);
            m_outcome = Outcome::Committed;
            return true;
        }
        m_error = m_db.LastDBError();
        failure = Outcome::NotRecorded;
    } else {
        tr.Rollback();
    }
    addApplied(0);
    m_outcome = failure;
    if (m_host.status) {
        if (failure == Outcome::InvalidData)
            m_host.status(kInvalid);
        else if (failure == Outcome::CantApply || failure == Outcome::NotRecorded)
            m_host.status(kCantApply);
    }
    return false;
}
