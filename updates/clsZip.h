#pragma once

// The reader of update packages: ZIP archives of one file, members stored or
// deflated, 32-bit sizes. It finds the end record, walks the central directory
// and writes each member into a folder, reporting every step through its events.
//
// Every offset, count and size is checked against the file; members are inflated
// in a stream and written only after their size and CRC-32 have been verified;
// encrypted members, members with a data descriptor and names that would lead
// outside the target folder are refused. Existence tests and deletion are literal.

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class clsZip : public QObject {
    Q_OBJECT
public:
    enum Status {
        StatusOpening = 0,   // OpenZip begins; strFile = the archive path
        StatusOpened = 1,    // archive open, end record found
        StatusClosed = 2,    // closed, or Extract finished or refused a spanned archive
        StatusReading = 3,   // Extract begins (""), and before each member (its name)
        StatusWritten = 4,   // a member file has been written; strFile = its full path
    };

    enum Error {
        ErrNoZlib = 1,
        ErrNotPackage = 2,
        ErrNoArchive = 3,
        ErrMethod = 4,
        ErrChecksum = 5,
        ErrEncrypted = 6,
        ErrDescriptor = 7,
        ErrDamaged = 8,
        ErrUnsafeName = 9,
        ErrNoFile = 10,
        ErrExists = 11,
        ErrCannotRemove = 12,
        ErrFolder = 13,
        ErrWrite = 14,
        ErrCannotOpen = 15,
        ErrSize = 16,        // the data does not come to the size the headers give
        ErrTooLarge = 17,    // a member larger than the limit
        ErrNoSpace = 18,     // a member larger than the free space of the target's disk
        ErrZip64 = 19,       // ZIP64 records: outside what the reader supports
        ErrSpanned = 20,     // an archive of several disks
        ErrEmpty = 21,       // no member with data
    };

    // The largest member written (bytes); larger ones are refused before anything is written.
    static constexpr qint64 kDefaultMaxMemberSize = qint64(512) * 1024 * 1024;
    qint64 maxMemberSize = kDefaultMaxMemberSize;
    // Free bytes on the disk of a folder; -1 when unknown. Tests replace it.
    std::function<qint64(const QString &folder)> freeSpace;

    // The interface text of a key ("" when there is none: the built-in text is used).
    void setTexts(std::function<QString(const QString &key)> texts) { m_texts = std::move(texts); }
    // The name of the member being handled, "" between members.
    QString CurrentMember() const { return m_current; }

    explicit clsZip(QObject *parent = nullptr);
    ~clsZip() override;

    // True when the archive is open and its end record found.
    bool OpenZip(const QString &ZipPath);
    void CloseZip();
    // True when every central directory entry was handled. PreservePath keeps the
    // member folders below FolderPath; Overwrite replaces existing files.
    bool Extract(const QString &FolderPath, bool PreservePath, bool Overwrite);
    // The version text of zlib; "" (with ZipError 1) when zlib cannot be used.
    QString ZLibVersion();

    // 1-based position of the end record in the file; 0 when none.
    qint64 EndRecordPosition() const { return m_endPos; }

    // The parts of a member name split at "/" and "\"; false for a name that could
    // lead outside the target folder or name something odd: an absolute name, a
    // drive, an empty, "." or ".." part, a wildcard or a control character.
    static bool SplitMemberName(const QString &name, QStringList *parts);

signals:
    // After each central directory entry; a handler that sets Cancel stops Extract.
    void Progress(int Percent, bool &Cancel);
    void status(int nStatus, const QString &strFile);
    void ZipError(int Number, const QString &Description);

private:
    struct EndRecord {
        uint16_t thisDisk = 0;
        uint16_t centralDisk = 0;
        uint16_t totalEntries = 0;
        uint32_t centralSize = 0;
        uint32_t centralOffset = 0;
        uint16_t commentLength = 0;
    };
    struct CentralEntry {
        uint16_t flags = 0;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        int32_t uncompressedSize = 0;
        uint32_t localOffset = 0;
        QByteArray rawName;
    };
    struct LocalHeader {
        uint16_t flags = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        QByteArray rawName;
        qint64 dataOffset = 0;
    };
    enum class DataResult { Ok, Checksum, Size, WriteFailed };

    qint64 FindEndRecord();
    bool ReadEndRecord(EndRecord &rec);
    bool ReadCentralDirectory(const EndRecord &rec, std::vector<CentralEntry> &entries);
    bool ReadLocalHeader(const CentralEntry &entry, LocalHeader &local);
    // False only when the extraction must stop.
    bool ExtractEntry(const CentralEntry &entry, const QString &target);
    DataResult CopyEntry(const LocalHeader &local, int32_t size, QFileDevice &out);
    DataResult InflateEntry(const LocalHeader &local, int32_t size, QFileDevice &out);
    bool readAt(qint64 offset, qint64 length, QByteArray &out);
    bool plausibleEnd(qint64 at);
    bool isZip64(const EndRecord &rec);
    // The text of key with "%s" replaced by what, or the built-in fallback.
    QString text(const char *key, const char *fallback, const QString &what) const;
    // Says that the package is in the ZIP64 format, which is not supported.
    void zip64Unsupported();

    static QString FileNameOf(const QString &name);
    static QString FolderOf(const QString &name);
    bool MakePath(const QString &base, const QString &folders);

    QFile m_file;
    QString m_path;
    qint64 m_size = 0;
    qint64 m_endPos = 0;
    QString m_current;
    std::function<QString(const QString &)> m_texts;
};
