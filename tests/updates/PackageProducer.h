#pragma once

// A producer of update packages for the tests and the benchmark: record streams
// (scrambled as the publisher scrambles them) and ZIP archives, with switches that
// break either on purpose.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace producer {

// One update record stream.
class StreamWriter {
public:
    StreamWriter(unsigned char keyA, unsigned char keyB, int modulus);

    int key() const { return m_key; }
    // The two header lines, each scrambled and ended by a scrambled LF.
    StreamWriter &header(const QString &line1, const QString &line2);
    // A record: operation byte and statement text (Windows-1251), its length in front.
    StreamWriter &record(char op, const QString &text);
    // A record with any length field and any plain bytes after it (scrambled).
    StreamWriter &rawRecord(int32_t length, const QByteArray &plain);
    // Bytes appended as they are.
    StreamWriter &raw(const QByteArray &bytes);

    QByteArray bytes() const { return m_out; }
    QByteArray scramble(const QByteArray &plain) const;

private:
    int m_key;
    QByteArray m_out;
};

struct Member {
    QByteArray name;
    QByteArray data;
    bool deflate = true;
    uint16_t flags = 0;
    // Written as the compression method in both headers instead of 0 or 8.
    std::optional<uint16_t> method;
    // Added to the CRC-32 written in both headers (or only the local one).
    uint32_t crcDelta = 0;
    bool crcDeltaLocalOnly = false;
    // Written as the uncompressed size instead of the real one.
    std::optional<uint32_t> declaredSize;
    // Write the sizes and CRC in a data descriptor after the data (flag bit 3).
    bool descriptor = false;
    // Added to the local header offset in the central entry.
    int64_t localOffsetDelta = 0;
};

// A ZIP archive of one file.
class ZipWriter {
public:
    ZipWriter &add(const Member &m);
    ZipWriter &add(const QByteArray &name, const QByteArray &data, bool deflate = true);
    ZipWriter &comment(const QByteArray &text);

    // Archive-level damage.
    int64_t centralOffsetDelta = 0;
    std::optional<uint16_t> totalEntries;
    uint16_t thisDisk = 0;

    QByteArray bytes() const;

private:
    QList<Member> m_members;
    QByteArray m_comment;
};

// Raw deflate data of bytes.
QByteArray deflateRaw(const QByteArray &bytes);
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace producer
