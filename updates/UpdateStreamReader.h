#pragma once

// Reads one update record stream (a member file of an update package) from an open
// device, header first, then record by record. It checks the framing only; what the
// statements do and whether the update may follow the base is the applier's concern.
//
// The stream: two plain key bytes A and B, then two scrambled header lines ended
// by LF (line 1: the ids of the updates this one may follow; line 2: "uti|cdt|..."),
// then records: a plain big-endian 32-bit length L, a scrambled operation byte
// ("c" REPLACE INTO, "q" DELETE FROM, "o" UPDATE, anything else no prefix) and
// L - 1 scrambled bytes of Windows-1251 statement text. A scrambled byte s stands
// for (s + K) mod 256 with K = (A + B) mod M.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>

class QIODevice;

class UpdateStreamReader {
public:
    // device: open for reading at position (the bytes before it already read);
    // length: the size of the whole stream.
    UpdateStreamReader(QIODevice &device, qint64 length, int keyModulus, qint64 position = 0);

    // Called after each piece of 5000 bytes of a long statement text, with the position reached.
    std::function<void(qint64 position)> onPiece;

    qint64 position() const { return m_position; }
    qint64 length() const { return m_length; }
    bool atEnd() const { return m_position >= m_length; }

    // Reads the two key bytes and takes the text key from them; false when the stream is shorter.
    bool ReadKey();
    void setKey(int key);
    int key() const { return m_key; }

    // Reads a header line up to its LF (which is not part of it). False when the stream
    // ends first or the line grows longer than any real header line.
    bool ReadHeaderLine(QString &line);

    // Reads the next record and appends its statement (the operation's prefix, then its
    // text) to batch. A long string literal in a statement that changes rows goes to
    // values as UTF-8 and the statement holds "?N" in its place. length gets the record's
    // L. False for a record that is damaged: a length field cut short, an L below 2 or
    // past the end of the stream, a NUL, or a text that ends inside a literal or comment.
    bool ReadRecord(QString &batch, QList<QByteArray> &values, qint32 &length);

    // Reads count scrambled bytes (cut to the end of the stream, count changed
    // accordingly), appends their characters to text and returns the number read.
    // Stops early, returning -1, at a NUL byte.
    qint64 ReadText(qint64 &count, QString &text);

private:
    // Reads, checks and appends one statement's text (count bytes) to text, where the
    // statement begins at start; the number of bytes read, or -1 for a NUL or a statement
    // that ends inside a literal or comment.
    qint64 readStatement(qint64 count, QString &text, qsizetype start, bool mayBind, QList<QByteArray> &values);
    // Reads count bytes through the scrambling table and hands them on in pieces; the
    // number read, or -1 for a NUL.
    qint64 decodeInPieces(qint64 count, const std::function<void(QStringView)> &take);

    QIODevice &m_device;
    qint64 m_length;
    qint64 m_position;
    int m_modulus;
    int m_key = -1;
    std::array<char16_t, 256> m_table{};
};
