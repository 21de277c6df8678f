#pragma once

// Applies one update record stream (a member file of an update package, read by
// UpdateStreamReader) to the main database in a transaction of its own, and records
// it in `us`: the header must follow the newest update of the base, and the records'
// statements go to the engine in batches.
//
// Nothing of a file stays unless all of it applied: a damaged header or record, a
// statement the engine refuses, a stop request or a failed commit roll it back.
// The package's statements run confined to the main database.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>

class cDB;
class UpdateStreamReader;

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
        NotNext,        // line 1 does not name the newest update of the base
        CantApply,      // line 2 is unusable
        AlreadyApplied, // the update of line 2 is in `us` already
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
    // Committed when the update that line 2 names is not in `us` yet, AlreadyApplied when
    // it is (ids compared as line 1 compares them, letter case aside), NotRecorded when
    // that cannot be read.
    Outcome CheckNotApplied(const QString &line2);

    Outcome LastOutcome() const { return m_outcome; }
    // The engine's message for the last refused statement or transaction step.
    QString LastError() const { return m_error; }

private:
    void report(qint64 position, qint64 fileLength, bool force);
    void addApplied(int n);
    bool runBatch(const QString &batch);
    bool runBound(const QString &statement, const QList<QByteArray> &values);
    // The key bytes and the two header lines: Committed when line 1 names lastId and
    // line 2 is well formed (line2 gets it).
    Outcome readHeader(UpdateStreamReader &stream, const QString &lastId, QString &line2);
    // The records to the end of the stream, run in batches inside the open transaction.
    Outcome applyRecords(UpdateStreamReader &stream);
    // Ends an application that failed: the applied count and the status line say so.
    bool fail(Outcome failure);

    cDB &m_db;
    Host m_host;
    int m_modulus;
    Outcome m_outcome = Outcome::Missing;
    QString m_error;
    int m_lastPercent = -1;
    qint64 m_lastEvents = 0;
};
