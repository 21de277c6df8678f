#pragma once

// Applies one update record stream (a member file of an update package) to the
// main database in a transaction of its own, and records it in `us`.
//
// The stream: two plain key bytes A and B, then two scrambled header lines ended
// by LF (line 1: the ids of the updates this one may follow; line 2: "uti|cdt|..."),
// then records: a plain big-endian 32-bit length L, a scrambled operation byte
// ("c" REPLACE INTO, "q" DELETE FROM, "o" UPDATE, anything else no prefix) and
// L - 1 scrambled bytes of Windows-1251 statement text. A scrambled byte s stands
// for (s + K) mod 256 with K = (A + B) mod M.
//
// Nothing of a file stays unless all of it applied: a damaged header or record, a
// statement the engine refuses, a stop request or a failed commit roll it back.
// The package's statements run confined to the main database.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>

class cDB;

class UpdateApplier {
public:
    // The key modulus shared with the producer of the packages.
    static constexpr int kDefaultKeyModulus = 251;
    // Statements go to the engine once their record lengths add up to more than this.
    static constexpr int kBatchBytes = 11000;

    enum class Outcome {
        Committed,
        Missing,        // the file could not be opened; the base was not touched
        NotBegun,       // the transaction could not be begun
        CantApply,      // line 1 does not follow the newest update, or line 2 is unusable
        InvalidData,    // a damaged header or record, or a statement the engine refused
        Stopped,
        NotRecorded,    // the row of `us` or the commit failed
    };

    // What the dialog lends the application: its stop flag, its applied count,
    // its progress display and status line (a `TXT_` key), and a pause for events.
    struct Host {
        std::function<bool()> stopRequested;
        std::function<void(int percent)> progress;
        std::function<void(const QString &textKey)> status;
        std::function<void()> processEvents;
        int *appliedCount = nullptr;
    };

    UpdateApplier(cDB &db, Host host, int keyModulus = kDefaultKeyModulus);

    // True when the file was applied and committed. The file is deleted in every case.
    bool ApplyUpdateFile(const QString &strFile);

    // Reads count scrambled bytes at the file's position (cut to the end of the
    // file, count changed accordingly), appends their characters to text and
    // returns the number read. Stops early, returning -1, at a NUL byte.
    qint64 ReadStatementText(QFile &file, qint64 fileLength, qint64 position, qint64 &count, int key, QString &text);

    // Inserts the row of `us` for the update that line 2 describes.
    bool RecordUpdate(const QString &line2);

    // The update id and date key of line 2, when both are well formed.
    static bool ParseLine2(const QString &line2, QString *uti, QString *cdt);

    Outcome LastOutcome() const { return m_outcome; }
    // The engine's message for the last refused statement or transaction step.
    QString LastError() const { return m_error; }

private:
    void setKey(int key);
    void report(qint64 position, qint64 fileLength, bool force);
    void addApplied(int n);
    bool runBatch(const QString &batch);
    bool runBound(const QString &statement, const QList<QByteArray> &values);
    // Reads, checks and appends one statement's text (count bytes) to text, where it
    // begins at start; a long string literal in a statement that changes rows goes
    // to values as UTF-8 and the text holds "?N" in its place. The number of bytes
    // read, or -1 for a NUL or a statement that ends inside a literal or comment.
    qint64 ReadStatement(QFile &file, qint64 fileLength, qint64 position, qint64 count, QString &text, qsizetype start,
                         bool mayBind, QList<QByteArray> &values);
    // Reads count bytes at the file's position through the scrambling table and hands
    // them on in pieces, reporting progress; the number read, or -1 for a NUL.
    qint64 decodeInPieces(QFile &file, qint64 fileLength, qint64 position, qint64 count,
                          const std::function<void(QStringView)> &take);

    cDB &m_db;
    Host m_host;
    int m_modulus;
    std::array<char16_t, 256> m_table{};
    int m_key = -1;
    Outcome m_outcome = Outcome::Missing;
    QString m_error;
    int m_lastPercent = -1;
    qint64 m_lastEvents = 0;
};
