#include "updates/UpdateStreamReader.h"

#include <QIODevice>

#include <algorithm>

#include "core/Cp1251.h"

namespace {

constexpr qint64 kChunkChars = 5000;
// No header line of a real update comes near this.
constexpr qsizetype kMaxHeaderLine = 4096;

} // namespace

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
        // The characters from m_run on go to the text in one piece, when the piece ends or
        // something else must go there first.
        m_run = p;
        while (p < end) {
            if (m_state == Quote) {
                // Inside a literal: straight on to the next quote; a bound literal's characters
                // and its closing quote go to its UTF-8 bytes instead of the text.
                const char16_t *q = p;
                while (q < end && *q != u'\'')
                    ++q;
                if (m_bound) {
                    appendUtf8(m_literal, p, q);
                    m_run = q + (q < end ? 1 : 0);
                }
                p = q;
                if (p == end)
                    break;
                m_state = QuoteEnd;
                ++p;
                continue;
            }
            step(p);
            ++p;
        }
        flush(end);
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

    // The text so far with the characters not yet appended, up to p.
    qsizetype textSize(const char16_t *p) const { return m_text.size() + (p - m_run); }
    void flush(const char16_t *p)
    {
        if (p > m_run)
            m_text.append(QStringView(m_run, p - m_run));
        m_run = p;
    }

    void step(const char16_t *p)
    {
        const char16_t c = *p;
        switch (m_state) {
        case Dash:
            m_state = Normal;
            if (c == u'-') {
                m_state = LineComment;
                return;
            }
            break;
        case Slash:
            m_state = Normal;
            if (c == u'*') {
                m_state = BlockComment;
                return;
            }
            break;
        case QuoteEnd:
            if (c == u'\'') {   // a doubled quote: still inside
                m_state = Quote;
                if (m_bound) {
                    m_literal.append('\'');
                    m_run = p + 1;
                }
                return;
            }
            flush(p);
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
                m_literalStart = textSize(p);
                const char16_t before = p > m_run ? p[-1] : (m_text.isEmpty() ? u'\0' : m_text.back().unicode());
                m_blob = m_literalStart > m_start && (before == u'x' || before == u'X');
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
    const char16_t *m_run = nullptr;
};

} // namespace

UpdateStreamReader::UpdateStreamReader(QIODevice &device, qint64 length, int keyModulus, qint64 position)
    : m_device(device), m_length(length), m_position(position), m_modulus(keyModulus)
{
    setKey(0);
}

void UpdateStreamReader::setKey(int key)
{
    if (key == m_key)
        return;
    m_key = key;
    for (int s = 0; s < 256; ++s)
        m_table[static_cast<size_t>(s)] = Cp1251::ToUnicode(static_cast<unsigned char>((s + key) & 0xff));
}

bool UpdateStreamReader::ReadKey()
{
    char keyBytes[2];
    if (m_device.read(keyBytes, 2) != 2)
        return false;
    m_position += 2;
    setKey((static_cast<unsigned char>(keyBytes[0]) + static_cast<unsigned char>(keyBytes[1])) % m_modulus);
    return true;
}

bool UpdateStreamReader::ReadHeaderLine(QString &line)
{
    // A header line longer than any real one is damage (or a bomb of one byte).
    char b;
    while (line.size() < kMaxHeaderLine && m_device.getChar(&b)) {
        ++m_position;
        const char16_t c = m_table[static_cast<unsigned char>(b)];
        if (c == u'\n')
            return true;
        line.append(QChar(c));
    }
    return false;
}

bool UpdateStreamReader::ReadRecord(QString &batch, QList<QByteArray> &values, qint32 &length)
{
    unsigned char len[4];
    if (m_device.read(reinterpret_cast<char *>(len), 4) != 4)
        return false;
    m_position += 4;
    length = static_cast<int32_t>((uint32_t(len[0]) << 24) | (uint32_t(len[1]) << 16) | (uint32_t(len[2]) << 8)
                                  | uint32_t(len[3]));
    // Below 1 the length is damaged; 1 is an operation without text; a record
    // that runs past the end of the file is cut off.
    if (length < 2 || length > m_length - m_position)
        return false;
    char op;
    if (!m_device.getChar(&op))
        return false;
    ++m_position;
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
        mayBind = false;   // decided by the scanner, once the first word is known
        break;
    }
    const qint64 got = readStatement(length - 1, batch, start, mayBind, values);
    if (got != length - 1)
        return false;
    m_position += got;
    return true;
}

qint64 UpdateStreamReader::readStatement(qint64 count, QString &text, qsizetype start, bool mayBind,
                                         QList<QByteArray> &values)
{
    if (m_position + count > m_length)
        count = m_length - m_position;
    if (count <= 0)
        return 0;
    StatementScanner scan(text, start, mayBind, count, values);
    if (count < kChunkChars * 4)
        text.reserve(text.size() + count + 2);
    const qint64 done = decodeInPieces(count, [&scan](QStringView piece) { scan.add(piece); });
    if (done < 0 || !scan.finish())
        return -1;
    return done;
}

qint64 UpdateStreamReader::ReadText(qint64 &count, QString &text)
{
    if (m_position + count > m_length)
        count = m_length - m_position;
    if (count <= 0) {
        count = 0;
        return 0;
    }
    text.reserve(text.size() + count + 2);   // room for the terminator that follows
    const qint64 done = decodeInPieces(count, [&text](QStringView piece) { text.append(piece); });
    if (done > 0)
        m_position += done;
    return done;
}

qint64 UpdateStreamReader::decodeInPieces(qint64 count, const std::function<void(QStringView)> &take)
{
    char bytes[kChunkChars];
    char16_t chars[kChunkChars];
    qint64 done = 0;
    while (done < count) {
        const qint64 want = std::min<qint64>(kChunkChars, count - done);
        const qint64 got = m_device.read(bytes, want);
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
        if (got == kChunkChars && done < count && onPiece)
            onPiece(m_position + done);
        if (got < want)
            break;
    }
    return done;
}
