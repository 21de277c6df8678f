/*
 * Builds record streams and ZIP archives in memory, byte by byte, so that a test can make any
 * field disagree with the data it describes. A stream grows in one buffer with each chained call,
 * so the calls must come in the order the bytes are to have. An archive only collects its members,
 * and the layout is worked out when its bytes are asked for: local headers with data first, then
 * the central directory, then the end record. Integers in the archive are little-endian, while
 * record lengths in a stream are big-endian.
 */
#include "tests/updates/PackageProducer.h"

#include <QFile>

#include <zlib.h>

#include "core/Cp1251.h"

namespace producer {

namespace {

// Low byte first: 0x5a21 is written as 21 5a. Higher bits of v are dropped.
void put16(QByteArray &b, uint32_t v)
{
    b.append(static_cast<char>(v & 0xff));
    b.append(static_cast<char>((v >> 8) & 0xff));
}

void put32(QByteArray &b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

uint32_t crcOf(const QByteArray &data)
{
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(data.constData()), static_cast<uInt>(data.size())));
}

} // namespace

// The two key bytes go out unscrambled at the front. Their sum, reduced by modulus, is the shift
// for everything scrambled later: 200 and 100 with modulus 256 give 44.
StreamWriter::StreamWriter(unsigned char keyA, unsigned char keyB, int modulus) : m_key((keyA + keyB) % modulus)
{
    m_out.append(static_cast<char>(keyA));
    m_out.append(static_cast<char>(keyB));
}

QByteArray StreamWriter::scramble(const QByteArray &plain) const
{
    QByteArray out(plain.size(), Qt::Uninitialized);
    // Subtracts the key and wraps within a byte: with key 44, 'A' (65) becomes 21 and LF (10)
    // becomes 222.
    for (qsizetype i = 0; i < plain.size(); ++i)
        out[i] = static_cast<char>((static_cast<unsigned char>(plain[i]) - m_key) & 0xff);
    return out;
}

StreamWriter &StreamWriter::header(const QString &line1, const QString &line2)
{
    m_out += scramble(Cp1251::Encode(line1) + '\n');
    m_out += scramble(Cp1251::Encode(line2) + '\n');
    return *this;
}

StreamWriter &StreamWriter::rawRecord(int32_t length, const QByteArray &plain)
{
    // The length goes out unscrambled, high byte first, and is not compared with plain, so the two
    // may differ. The unsigned copy lets a negative length through as its bit pattern: -1 becomes
    // ff ff ff ff.
    const auto l = static_cast<uint32_t>(length);
    m_out.append(static_cast<char>(l >> 24));
    m_out.append(static_cast<char>((l >> 16) & 0xff));
    m_out.append(static_cast<char>((l >> 8) & 0xff));
    m_out.append(static_cast<char>(l & 0xff));
    m_out += scramble(plain);
    return *this;
}

StreamWriter &StreamWriter::record(char op, const QString &text)
{
    // The length counts the operation byte too: three characters of text give a length of 4.
    const QByteArray plain = QByteArray(1, op) + Cp1251::Encode(text);
    return rawRecord(static_cast<int32_t>(plain.size()), plain);
}

StreamWriter &StreamWriter::raw(const QByteArray &bytes)
{
    m_out += bytes;
    return *this;
}

QByteArray deflateRaw(const QByteArray &bytes)
{
    z_stream zs{};
    // Negative window bits leave out the zlib header and trailer, as ZIP members require.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single Z_FINISH call below has room to
    // complete; the buffer is then cut to what was written.
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(bytes.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(static_cast<qsizetype>(zs.total_out));
    deflateEnd(&zs);
    return out;
}

ZipWriter &ZipWriter::add(const Member &m)
{
    m_members.append(m);
    return *this;
}

ZipWriter &ZipWriter::add(const QByteArray &name, const QByteArray &data, bool deflate)
{
    Member m;
    m.name = name;
    m.data = data;
    m.deflate = deflate;
    return add(m);
}

ZipWriter &ZipWriter::comment(const QByteArray &text)
{
    m_comment = text;
    return *this;
}

QByteArray ZipWriter::bytes() const
{
    QByteArray out;
    QByteArray central;
    for (const Member &m : m_members) {
        // Empty data is stored even when deflate is set. An overriding method changes only the
        // header field, not how the data is packed.
        const QByteArray packed = m.deflate && !m.data.isEmpty() ? deflateRaw(m.data) : m.data;
        const uint16_t method = m.method ? *m.method : (m.deflate && !m.data.isEmpty() ? 8 : 0);
        // Taken over the unpacked data, as ZIP defines it.
        const uint32_t crc = crcOf(m.data);
        const uint32_t size = m.declaredSize ? *m.declaredSize : static_cast<uint32_t>(m.data.size());
        const uint16_t flags = static_cast<uint16_t>(m.flags | (m.descriptor ? 0x0008 : 0));
        // Must be read before the local header is appended, since the central entry points to that
        // header's start.
        const uint32_t offset = static_cast<uint32_t>(out.size());

        out.append("PK\x03\x04", 4);
        put16(out, 20);
        put16(out, flags);
        put16(out, method);
        put16(out, 0);
        put16(out, 0x5a21);
        // With a descriptor, the CRC and both sizes are zero here and follow the data instead, and
        // so does crcDelta.
        put32(out, m.descriptor ? 0 : crc + m.crcDelta);
        put32(out, m.descriptor ? 0 : static_cast<uint32_t>(packed.size()));
        put32(out, m.descriptor ? 0 : size);
        put16(out, static_cast<uint32_t>(m.name.size()));
        put16(out, 0);
        out += m.name;
        out += packed;
        if (m.descriptor) {
            out.append("PK\x07\x08", 4);
            put32(out, crc + m.crcDelta);
            put32(out, static_cast<uint32_t>(packed.size()));
            put32(out, size);
        }

        central.append("PK\x01\x02", 4);
        put16(central, 20);
        put16(central, 20);
        put16(central, flags);
        put16(central, method);
        put16(central, 0);
        put16(central, 0x5a21);
        // With crcDeltaLocalOnly the directory keeps the true CRC, so the two places contradict
        // each other.
        put32(central, m.crcDeltaLocalOnly ? crc : crc + m.crcDelta);
        put32(central, static_cast<uint32_t>(packed.size()));
        put32(central, size);
        put16(central, static_cast<uint32_t>(m.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, static_cast<uint32_t>(offset + m.localOffsetDelta));
        central += m.name;
    }
    const uint32_t centralOffset = static_cast<uint32_t>(out.size());
    out += central;
    out.append("PK\x05\x06", 4);
    put16(out, thisDisk);
    put16(out, 0);
    // An override replaces both entry counts, while the directory still holds every member.
    const uint16_t n = totalEntries ? *totalEntries : static_cast<uint16_t>(m_members.size());
    put16(out, n);
    put16(out, n);
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, static_cast<uint32_t>(centralOffset + centralOffsetDelta));
    put16(out, static_cast<uint32_t>(m_comment.size()));
    out += m_comment;
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if the file opened and write accepted the full length.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened and an empty one both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace producer
