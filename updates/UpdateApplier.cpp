#include "updates/UpdateApplier.h"

#include <QDateTime>
#include <QFileInfo>

#include "core/Clock.h"
#include "core/Cp1251.h"
#include "updates/HalfEven.h"
#include "core/SettingKeys.h"
#include "core/cDB.h"
#include "core/mdCrypting.h"

namespace {

constexpr qint64 kChunkChars = 5000;
// No header line of a real update comes near this.
constexpr qsizetype kMaxHeaderLine = 4096;
// The event loop runs at most this often while a file is applied.
constexpr qint64 kEventsEveryMs = 20;

const QString kApply = SettingKey::TXT_UPDATE_FILE_APPLY;
const QString kCantApply = SettingKey::TXT_UPDATE_FILE_CANTAPPLY;
const QString kInvalid = SettingKey::TXT_UPDATE_FILE_INVALIDQUERY;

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

namespace {

// Follows a statement's text character by character: literals, quoted names and
// comments, so that a terminator after it really ends it and a long string literal
// can leave the text and go to the engine as a bound value.
class StatementScanner {
public:
    // text: the batch the statement is appended to; start: where it begins there.
    // expected: the number of characters the statement will have.
    StatementScanner(QString &text, qsizetype start, bool mayBind, qint64 expected, QList<QByteArray> &values)
        : m_text(text), m_start(start), m_mayBind(mayBind), m_decided(mayBind), m_expected(expected), m_values(values)
    {
    }

    void add(QStringView chars)
    {
        m_seen += chars.size();
        const char16_t *p = chars.utf16();
        const char16_t *end = p + chars.size();
        while (p < end) {
            if (m_bound && m_state == Quote) {
                // Inside a bound literal: straight to its UTF-8 bytes up to the next quote.
                const char16_t *q = p;
                while (q < end && *q != u'\'')
                    ++q;
                appendUtf8(m_literal, p, q);
                p = q;
                if (p == end)
                    break;
                m_state = QuoteEnd;
                ++p;
                continue;
            }
            step(*p++);
        }
        if (m_state == Quote && !m_bound && m_text.size() - m_literalStart > kBindChars)
            moveLiteralOut();
    }

    // True when the statement ends outside every literal, quoted name and block comment.
    bool finish()
    {
        if (m_state == QuoteEnd)
            endLiteral();
        return m_state == Normal || m_state == Dash || m_state == Slash || m_state == LineComment;
    }

private:
    enum State { Normal, Dash, Slash, Quote, QuoteEnd, DoubleQuote, Backtick, Bracket, LineComment, BlockComment, Star };

    void step(char16_t c)
    {
        switch (m_state) {
        case Dash:
            m_state = Normal;
            if (c == u'-') {
                m_state = LineComment;
                m_text.append(QChar(c));
                return;
            }
            break;
        case Slash:
            m_state = Normal;
            if (c == u'*') {
                m_state = BlockComment;
                m_text.append(QChar(c));
                return;
            }
            break;
        case QuoteEnd:
            if (c == u'\'') {   // a doubled quote: still inside
                m_state = Quote;
                if (m_bound)
                    m_literal.append('\'');
                else
                    m_text.append(QChar(c));
                return;
            }
            endLiteral();
            break;
        default:
            break;
        }
        switch (m_state) {
        case Normal:
            if (!m_decided && !endsWord(c))
                m_word.append(QChar(c));
            else if (!m_decided && !m_word.isEmpty())
                decide();
            if (c == u'\'') {
                m_state = Quote;
                m_literalStart = m_text.size();
                m_blob = m_text.size() > m_start
                         && (m_text.back() == QLatin1Char('x') || m_text.back() == QLatin1Char('X'));
            } else if (c == u'"') {
                m_state = DoubleQuote;
            } else if (c == u'`') {
                m_state = Backtick;
            } else if (c == u'[') {
                m_state = Bracket;
            } else if (c == u'-') {
                m_state = Dash;
            } else if (c == u'/') {
                m_state = Slash;
            }
            break;
        case Quote:
            if (c == u'\'')
                m_state = QuoteEnd;
            break;
        case DoubleQuote:
            if (c == u'"')
                m_state = Normal;
            break;
        case Backtick:
            if (c == u'`')
                m_state = Normal;
            break;
        case Bracket:
            if (c == u']')
                m_state = Normal;
            break;
        case LineComment:
            if (c == u'\n')
                m_state = Normal;
            break;
        case BlockComment:
            if (c == u'*')
                m_state = Star;
            break;
        case Star:
            m_state = c == u'/' ? Normal : (c == u'*' ? Star : BlockComment);
            break;
        default:
            break;
        }
        m_text.append(QChar(c));
    }

    static bool endsWord(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'(' || c == u'\''; }

    // Only the statements that change rows take bound values: there a literal is always a value.
    void decide()
    {
        m_decided = true;
        const QString w = m_word.toUpper();
        m_mayBind = w == QLatin1String("INSERT") || w == QLatin1String("REPLACE") || w == QLatin1String("UPDATE")
                    || w == QLatin1String("DELETE");
    }

    // The literal so far leaves the text: its characters, quotes undoubled, become UTF-8.
    void moveLiteralOut()
    {
        if (!m_decided && !m_word.isEmpty())
            decide();
        if (!m_mayBind || m_blob)
            return;
        m_bound = true;
        m_literal.clear();
        const QStringView inside = QStringView(m_text).mid(m_literalStart + 1);
        // Room for the rest of the statement at its widest; pages never written cost nothing.
        m_literal.reserve(static_cast<qsizetype>((inside.size() + m_expected - m_seen) * 3));
        const char16_t *p = inside.utf16();
        const char16_t *end = p + inside.size();
        while (p < end) {
            const char16_t *q = p;
            while (q < end && *q != u'\'')
                ++q;
            appendUtf8(m_literal, p, q);
            if (q < end) {   // a doubled quote
                m_literal.append('\'');
                q += 2;
            }
            p = q;
        }
        m_text.truncate(m_literalStart);
    }

    void endLiteral()
    {
        m_state = Normal;
        if (!m_bound)
            return;
        m_values.append(std::move(m_literal));
        m_literal = QByteArray();
        m_text += QLatin1Char('?') + QString::number(m_values.size());
        m_bound = false;
    }

    static void appendUtf8(QByteArray &out, const char16_t *p, const char16_t *end)
    {
        // Characters of the Windows-1251 table: all in the basic plane, none a surrogate.
        for (; p < end; ++p) {
            const char16_t c = *p;
            if (c < 0x80) {
                out.append(static_cast<char>(c));
            } else if (c < 0x800) {
                out.append(static_cast<char>(0xC0 | (c >> 6)));
                out.append(static_cast<char>(0x80 | (c & 0x3F)));
            } else {
                out.append(static_cast<char>(0xE0 | (c >> 12)));
                out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.append(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
    }

    // A string literal longer than this goes to the engine as a bound value.
    static constexpr qsizetype kBindChars = 64 * 1024;

    QString &m_text;
    qsizetype m_start;
    bool m_mayBind;
    bool m_decided;
    qint64 m_expected;
    qint64 m_seen = 0;
    QList<QByteArray> &m_values;
    State m_state = Normal;
    QString m_word;
    qsizetype m_literalStart = 0;
    bool m_blob = false;
    bool m_bound = false;
    QByteArray m_literal;
};

} // namespace

qint64 UpdateApplier::ReadStatement(QFile &file, qint64 fileLength, qint64 position, qint64 count, QString &text,
                                    qsizetype start, bool mayBind, QList<QByteArray> &values)
{
    if (position + count > fileLength)
        count = fileLength - position;
    if (count <= 0)
        return 0;
    StatementScanner scan(text, start, mayBind, count, values);
    if (count < kChunkChars * 4)
        text.reserve(text.size() + count + 2);
    const qint64 done = decodeInPieces(file, fileLength, position, count, [&scan](QStringView piece) { scan.add(piece); });
    if (done < 0 || !scan.finish())
        return -1;
    return done;
}

qint64 UpdateApplier::decodeInPieces(QFile &file, qint64 fileLength, qint64 position, qint64 count,
                                     const std::function<void(QStringView)> &take)
{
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
        take(QStringView(chars, got));
        done += got;
        if (got == kChunkChars && done < count)
            report(position + done, fileLength, false);
        if (got < want)
            break;
    }
    return done;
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
    if (position + count > fileLength)
        count = fileLength - position;
    if (count <= 0) {
        count = 0;
        return 0;
    }
    setKey(key);
    text.reserve(text.size() + count + 2);   // room for the terminator that follows
    return decodeInPieces(file, fileLength, position, count, [&text](QStringView piece) { text.append(piece); });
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

    cTransaction tr(m_db);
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
        // A header line longer than any real one is damage (or a bomb of one byte).
        auto readLine = [&](QString &line) {
            char b;
            while (line.size() < kMaxHeaderLine && file.getChar(&b)) {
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
            bool mayBind = true;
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
                mayBind = false;   // decided below, once the first word is known
                break;
            }
            QList<QByteArray> values;
            const qint64 got = ReadStatement(file, fileLength, position, L - 1, batch, start, mayBind, values);
            if (got != L - 1) {
                failure = Outcome::InvalidData;
                break;
            }
            position += got;
            addApplied(1);
            batch += QLatin1String("\n;");
            if (!values.isEmpty()) {
                // A statement with bound literals runs by itself, after the statements before it.
                const QString statement = batch.mid(start);
                batch.truncate(start);
                if ((!batch.isEmpty() && !runBatch(batch)) || !runBound(statement, values)) {
                    failure = Outcome::InvalidData;
                    break;
                }
                batch.clear();
                batchSize = 0;
            } else if (position == fileLength || batchSize > kBatchBytes) {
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
