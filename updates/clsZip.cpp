/*
 * Unpacks a ZIP package member by member into a folder. OpenZip has to succeed first: it finds the
 * end record and keeps its place in m_endPos, on which Extract and the header readers rely.
 * Extract reads the end record and the central directory, vets a member's name, place and size,
 * then hands it to ExtractEntry, which compares the local header and lets CopyEntry or
 * InflateEntry write the data under a running CRC-32. Outcomes go out as signals; a bad member is
 * reported and passed over, while a failed write or a cancel ends the run.
 */
#include "updates/clsZip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <zlib.h>

#include <algorithm>

#include "core/Cp1251.h"
#include "updates/HalfEven.h"
#include "core/SettingKeys.h"

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr qint64 kZip64LocatorSize = 20;
// Room left on the disk beside a member.
constexpr qint64 kSpareBytes = 4 * 1024 * 1024;
constexpr qint64 kEndSize = 22;
constexpr qint64 kCentralSize = 46;
constexpr qint64 kLocalSize = 30;
constexpr qint64 kChunk = 64 * 1024;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDescriptor = 0x0008;

// The caller makes sure that at + 1 lies inside b. The casts to unsigned char stop bytes from 0x80
// up from being sign-extended: 34 92 gives 0x9234.
uint16_t le16(const QByteArray &b, qsizetype at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

uint32_t le32(const QByteArray &b, qsizetype at)
{
    return static_cast<uint32_t>(le16(b, at)) | (static_cast<uint32_t>(le16(b, at + 2)) << 16);
}

} // namespace

clsZip::clsZip(QObject *parent) : QObject(parent)
{
    // Answers -1 when the disk cannot be asked; Extract then skips its space check.
    freeSpace = [](const QString &folder) -> qint64 {
        const QStorageInfo disk(folder);
        return disk.isValid() ? disk.bytesAvailable() : -1;
    };
}

// An empty translation counts as none, and the built-in text steps in, as it does when no lookup
// is set.
QString clsZip::text(const char *key, const char *fallback, const QString &what) const
{
    QString t = m_texts ? m_texts(QString::fromLatin1(key)) : QString();
    if (t.isEmpty())
        t = QString::fromUtf8(fallback);
    return t.replace(QLatin1String("%s"), what, Qt::CaseInsensitive);
}

void clsZip::zip64Unsupported()
{
    emit ZipError(ErrZip64, text(SettingKey::TXT_UPDATE_ZIP_ZIP64, "Пакетът %s е във формат ZIP64, който не се поддържа.", m_path));
}

clsZip::~clsZip()
{
    CloseZip();
}

// The previous package is closed first, so a failure below leaves m_endPos at 0, which Extract
// reports as no archive.
bool clsZip::OpenZip(const QString &ZipPath)
{
    emit status(StatusOpening, ZipPath);
    CloseZip();
    const QFileInfo fi(ZipPath);
    if (ZipPath.isEmpty() || !fi.isFile()) {
        emit ZipError(ErrNoFile, QStringLiteral("Файлът ") + ZipPath + QStringLiteral(" не съществува!"));
        return false;
    }
    m_file.setFileName(ZipPath);
    if (!m_file.open(QIODevice::ReadOnly)) {
        emit ZipError(ErrCannotOpen, text(SettingKey::TXT_UPDATE_ZIP_CANTOPEN, "Файлът %s не може да бъде отворен.", ZipPath));
        return false;
    }
    m_path = ZipPath;
    m_size = m_file.size();
    m_endPos = FindEndRecord();
    if (m_endPos > 0) {
        emit status(StatusOpened, ZipPath);
        return true;
    }
    emit ZipError(ErrNotPackage, QStringLiteral("Файлът ") + ZipPath + QStringLiteral(" не е Варникор актуализация!"));
    return false;
}

// The closed status goes out just when a file was open. Resetting m_endPos makes Extract refuse
// until the next successful OpenZip.
void clsZip::CloseZip()
{
    if (m_file.isOpen()) {
        m_file.close();
        emit status(StatusClosed, QString());
    }
    m_endPos = 0;
}

QString clsZip::ZLibVersion()
{
    const char *v = zlibVersion();
    if (!v || !*v) {
        emit ZipError(ErrNoZlib, QStringLiteral("Zlib is not installed"));
        return QString();
    }
    return QString::fromLatin1(v);
}

// Reads exactly length bytes or fails, so after a success callers may index the buffer up to
// length unchecked. The range test subtracts instead of adding, so that a huge length cannot
// overflow.
bool clsZip::readAt(qint64 offset, qint64 length, QByteArray &out)
{
    if (offset < 0 || length < 0 || offset > m_size || length > m_size - offset)
        return false;
    if (!m_file.seek(offset))
        return false;
    out = m_file.read(length);
    return out.size() == length;
}

// The last offset in the file, counting from the end, that holds the end record's
// signature and leaves room for the record and its comment. Read backwards in
// chunks, so that the package is never held in memory whole.
qint64 clsZip::FindEndRecord()
{
    // Places are returned plus 1, so that 0 can mean none: an empty archive of 22 bytes has its
    // record at 0 and gives 1. fallback keeps the candidate nearest the end, for when none has a
    // plausible directory.
    qint64 fallback = 0;
    qint64 p = m_size - 4;
    QByteArray buf;
    while (p >= 0) {
        // Candidates run from p down to lo; the 3 extra bytes read after p keep a signature whole
        // across two chunks. With p = 100000, lo is 34465, 65539 bytes are read and the next round
        // starts at 34464.
        const qint64 lo = std::max<qint64>(0, p - kChunk + 1);
        if (!readAt(lo, p - lo + 4, buf))
            return 0;
        for (qint64 q = p; q >= lo; --q) {
            if (le32(buf, q - lo) != kEndSignature)
                continue;
            QByteArray len;
            if (q + kEndSize <= m_size && readAt(q + 20, 2, len) && q + kEndSize + le16(len, 0) <= m_size) {
                // The signature may also stand in a comment: a record whose directory is not
                // where it says gives way to an earlier one that is.
                if (plausibleEnd(q))
                    return q + 1;
                if (fallback == 0)
                    fallback = q + 1;
            }
        }
        p = lo - 1;
    }
    return fallback;
}

// Checks that a directory entry's signature stands where the record points, before the record
// itself. The search runs backwards, so without this a signature inside the real record's comment
// would be met first and win.
bool clsZip::plausibleEnd(qint64 at)
{
    QByteArray b;
    if (!readAt(at, kEndSize, b))
        return false;
    const uint16_t entries = le16(b, 10);
    const qint64 offset = le32(b, 16);
    if (entries == 0)
        return true;
    if (entries == 0xffff || offset == 0xffffffff)
        return true;   // ZIP64: told apart later
    QByteArray sig;
    return offset + kCentralSize <= at && readAt(offset, 4, sig) && le32(sig, 0) == kCentralSignature;
}

// A field filled with ones means that the real value stands in a ZIP64 record. The format can also
// be used without such a field, so the 20 bytes before the end record are looked at too: a record
// at 1000 would have its locator at 980.
bool clsZip::isZip64(const EndRecord &rec)
{
    if (rec.thisDisk == 0xffff || rec.centralDisk == 0xffff || rec.totalEntries == 0xffff
        || rec.centralSize == 0xffffffff || rec.centralOffset == 0xffffffff)
        return true;
    QByteArray sig;
    const qint64 locator = m_endPos - 1 - kZip64LocatorSize;
    return locator >= 0 && readAt(locator, 4, sig) && le32(sig, 0) == kZip64LocatorSignature;
}

bool clsZip::ReadEndRecord(EndRecord &rec)
{
    QByteArray b;
    if (m_endPos <= 0 || !readAt(m_endPos - 1, kEndSize, b))
        return false;
    rec.thisDisk = le16(b, 4);
    rec.centralDisk = le16(b, 6);
    rec.totalEntries = le16(b, 10);
    rec.centralSize = le32(b, 12);
    rec.centralOffset = le32(b, 16);
    rec.commentLength = le16(b, 20);
    return true;
}

// Every entry must lie whole before the end record.
bool clsZip::ReadCentralDirectory(const EndRecord &rec, std::vector<CentralEntry> &entries)
{
    const qint64 limit = m_endPos - 1;
    qint64 pos = rec.centralOffset;
    entries.clear();
    for (int i = 0; i < rec.totalEntries; ++i) {
        QByteArray b;
        if (pos + kCentralSize > limit || !readAt(pos, kCentralSize, b) || le32(b, 0) != kCentralSignature)
            return false;
        CentralEntry e;
        e.flags = le16(b, 8);
        e.method = le16(b, 10);
        e.crc = le32(b, 16);
        e.compressedSize = le32(b, 20);
        // Sizes from 2 GiB up turn negative: 0x80000000 becomes -2147483648 and 0xffffffff becomes
        // -1. Extract relies on this to tell ZIP64 and oversized members apart.
        e.uncompressedSize = static_cast<int32_t>(le32(b, 24));
        const qint64 nameLen = le16(b, 28);
        const qint64 extraLen = le16(b, 30);
        const qint64 commentLen = le16(b, 32);
        e.localOffset = le32(b, 42);
        const qint64 next = pos + kCentralSize + nameLen + extraLen + commentLen;
        if (next > limit || !readAt(pos + kCentralSize, nameLen, e.rawName))
            return false;
        entries.push_back(std::move(e));
        pos = next;
    }
    return true;
}

bool clsZip::ReadLocalHeader(const CentralEntry &entry, LocalHeader &local)
{
    const qint64 limit = m_endPos - 1;
    const qint64 off = entry.localOffset;
    QByteArray b;
    if (off + kLocalSize > limit || !readAt(off, kLocalSize, b) || le32(b, 0) != kLocalSignature)
        return false;
    local.flags = le16(b, 6);
    local.crc = le32(b, 14);
    local.compressedSize = le32(b, 18);
    const qint64 nameLen = le16(b, 26);
    const qint64 extraLen = le16(b, 28);
    if (!readAt(off + kLocalSize, nameLen, local.rawName))
        return false;
    // Built from the local header's own lengths, since its extra field may differ from the
    // directory's. A header at 0 with a name of 8 bytes and no extra field puts the data at 38.
    local.dataOffset = off + kLocalSize + nameLen + extraLen;
    // A ZIP64 size is told apart by the caller.
    return local.compressedSize == 0xffffffff || local.dataOffset + local.compressedSize <= limit;
}

// Splits at both kinds of slash and refuses names that could lead out of the target folder.
// a\b/c.txt gives a, b and c.txt; a/../c.txt, a//b and a/ are refused for a part that is .. or
// empty. parts is written on success alone and may be null for a mere check.
bool clsZip::SplitMemberName(const QString &name, QStringList *parts)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c == 0x7f || c == u':' || c == u'*' || c == u'?')
            return false;
    }
    QStringList list;
    QString part;
    for (const QChar ch : name) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\')) {
            list.append(part);
            part.clear();
        } else {
            part.append(ch);
        }
    }
    list.append(part);
    for (const QString &p : list)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    if (parts)
        *parts = list;
    return true;
}

QString clsZip::FileNameOf(const QString &name)
{
    const qsizetype at = name.lastIndexOf(QLatin1Char('/'));
    return at < 0 ? name : name.mid(at + 1);
}

QString clsZip::FolderOf(const QString &name)
{
    const qsizetype at = name.lastIndexOf(QLatin1Char('/'));
    return at < 0 ? QString() : name.left(at);
}

// Goes down one level at a time, so that something in the way that is not a folder stops it. A
// link to a folder passes isDir; Extract later refuses one that leads outside by comparing
// canonical paths.
bool clsZip::MakePath(const QString &base, const QString &folders)
{
    QString cur = base;
    for (const QString &part : folders.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        cur += QLatin1Char('/') + part;
        const QFileInfo fi(cur);
        if (fi.isDir())
            continue;
        // exists() is false for a link whose target is gone, hence the separate question.
        if (fi.exists() || fi.isSymLink() || !QDir().mkdir(cur))
            return false;
    }
    return true;
}

// True means that the run reached its end, not that every member was written: a refused or damaged
// one is reported through ZipError and the loop goes on. After a failed write or a cancel, members
// already written stay in place.
bool clsZip::Extract(const QString &FolderPath, bool PreservePath, bool Overwrite)
{
    if (ZLibVersion().isEmpty())
        return false;
    m_current.clear();
    emit status(StatusReading, QString());
    if (m_endPos == 0) {
        emit ZipError(ErrNoArchive, QStringLiteral("Няма избран файл."));
        return false;
    }
    const QString folder = QDir::cleanPath(FolderPath);
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        emit ZipError(ErrFolder, QStringLiteral("Папката ") + FolderPath + QStringLiteral(" не може да бъде създадена!"));
        return false;
    }
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString damaged = text(SettingKey::TXT_UPDATE_ZIP_DAMAGED, "Пакетът %s е повреден.", m_path);

    EndRecord rec;
    std::vector<CentralEntry> entries;
    if (!ReadEndRecord(rec)) {
        emit ZipError(ErrDamaged, damaged);
        return false;
    }
    // Comes before the directory is read: with ZIP64 the offset and count may be mere markers, and
    // the package would be reported as damaged.
    if (isZip64(rec)) {
        zip64Unsupported();
        return false;
    }
    if (rec.thisDisk != rec.centralDisk) {
        emit ZipError(ErrSpanned,
                      text(SettingKey::TXT_UPDATE_ZIP_SPANNED, "Пакетът %s е разделен на части, което не се поддържа.", m_path));
        emit status(StatusClosed, QString());
        return false;
    }
    if (!ReadCentralDirectory(rec, entries)) {
        emit ZipError(ErrDamaged, damaged);
        return false;
    }

    const int total = static_cast<int>(entries.size());
    // Counts members that announce data, refused ones too, so ErrEmpty means a package with none.
    // Entries of size 0, such as folders, are passed over without a message.
    int withData = 0;
    for (int i = 0; i < total; ++i) {
        const CentralEntry &entry = entries[static_cast<size_t>(i)];
        const QString name = Cp1251::Decode(entry.rawName);
        const bool zip64 = entry.uncompressedSize == -1 || entry.compressedSize == 0xffffffff || entry.localOffset == 0xffffffff;
        m_current = name;
        if (zip64) {
            ++withData;
            zip64Unsupported();
        } else if (entry.uncompressedSize < 0) {
            // Over 2 GiB: far beyond any limit.
            ++withData;
            emit ZipError(ErrTooLarge,
                          text(SettingKey::TXT_UPDATE_ZIP_TOOLARGE, "Файлът %s от пакета е по-голям от допустимото за актуализация.", name));
        } else if (entry.uncompressedSize > 0) {
            ++withData;
            QStringList parts;
            if (!SplitMemberName(name, &parts)) {
                emit ZipError(ErrUnsafeName, text(SettingKey::TXT_UPDATE_ZIP_BADNAME, "Пакетът съдържа файл с недопустимо име: %s.", name));
            } else {
                // Without PreservePath, a/x.txt and b/x.txt share the target x.txt, and Overwrite
                // decides what happens to the second.
                const QString rel = PreservePath ? parts.join(QLatin1Char('/')) : parts.last();
                m_current = rel;
                if (PreservePath && !MakePath(folder, FolderOf(rel))) {
                    emit ZipError(ErrFolder, QStringLiteral("Папката ") + folder + QLatin1Char('/') + FolderOf(rel)
                                                 + QStringLiteral(" не може да бъде създадена!"));
                    m_current.clear();
                    return false;
                }
                emit status(StatusReading, rel);
                const QString target = folder + QLatin1Char('/') + rel;
                const QFileInfo ti(target);
                const QString parent = QFileInfo(ti.absolutePath()).canonicalFilePath();
                // Asked anew for each member, since earlier ones have used up space. With 10 MiB
                // free a member of 6 MiB passes, as 6 + 4 is not above 10; one byte more is
                // refused.
                const qint64 free = freeSpace ? freeSpace(folder) : -1;
                // MakePath may have walked through a link, so the resolved parent must be root or
                // lie below it. The added slash keeps /data/Updates2 from passing as part of
                // /data/Updates.
                if (parent.isEmpty() || (parent != root && !parent.startsWith(root + QLatin1Char('/')))) {
                    emit ZipError(ErrUnsafeName, text(SettingKey::TXT_UPDATE_ZIP_BADNAME, "Пакетът съдържа файл с недопустимо име: %s.", name));
                } else if (entry.uncompressedSize > maxMemberSize) {
                    emit ZipError(ErrTooLarge, text(SettingKey::TXT_UPDATE_ZIP_TOOLARGE,
                                                    "Файлът %s от пакета е по-голям от допустимото за актуализация.", rel));
                } else if (free >= 0 && entry.uncompressedSize + kSpareBytes > free) {
                    emit ZipError(ErrNoSpace,
                                  text(SettingKey::TXT_UPDATE_ZIP_NOSPACE, "Няма достатъчно място на диска за файла %s от пакета.", rel));
                } else if ((ti.exists() || ti.isSymLink()) && !Overwrite) {
                    emit ZipError(ErrExists,
                                  QStringLiteral("Файльт ") + folder + QLatin1Char('/') + rel + QStringLiteral(" вече съществува!"));
                } else if ((ti.isDir() && !ti.isSymLink()) || (ti.isSymLink() && !QFile::remove(target))) {
                    // A link is removed, never followed; a folder is not replaced.
                    emit ZipError(ErrCannotRemove, QStringLiteral("Не може да премахне ") + folder + QLatin1Char('/') + rel);
                } else if (!ExtractEntry(entry, target)) {
                    m_current.clear();
                    return false;
                }
            }
        }
        m_current.clear();
        // Lets waiting events in between two members, so that a click can take effect before
        // Progress asks about a cancel.
        QCoreApplication::processEvents();
        bool cancel = false;
        // cancel goes out by reference, so a receiver must be connected directly to set it before
        // the next line. Refused and empty members count towards the percentage too.
        emit Progress(HalfEven::percentOf(i + 1, total), cancel);
        if (cancel)
            return false;
    }
    if (withData == 0)
        emit ZipError(ErrEmpty, text(SettingKey::TXT_UPDATE_ZIP_EMPTY, "Пакетът %s не съдържа файлове с актуализации.", m_path));
    emit status(StatusClosed, QString());
    return true;
}

// False stops the whole run and is kept for a target that cannot be written. A member that is
// damaged or of an unsupported kind, or an old file that cannot be replaced, is reported and gives
// true.
bool clsZip::ExtractEntry(const CentralEntry &entry, const QString &target)
{
    const QString rel = m_current;
    LocalHeader local;
    if (!ReadLocalHeader(entry, local)) {
        emit ZipError(ErrDamaged, text(SettingKey::TXT_UPDATE_ZIP_MEMBERDAMAGED, "Файлът %s от пакета е повреден.", rel));
        return true;
    }
    const QString localName = Cp1251::Decode(local.rawName);
    if (local.compressedSize == 0xffffffff) {
        zip64Unsupported();
        return true;
    }
    // A flag in either header is enough, so headers that disagree do not get a member past this
    // test.
    if ((entry.flags | local.flags) & kFlagEncrypted) {
        emit ZipError(ErrEncrypted,
                      text(SettingKey::TXT_UPDATE_ZIP_ENCRYPTED, "Файлът %s от пакета е шифрован и не може да бъде прочетен.", localName));
        return true;
    }
    // Has to precede the comparison of the CRCs: with this flag the local header may hold zeros
    // for CRC and sizes, and the member would be reported as damaged instead of unsupported.
    if ((entry.flags | local.flags) & kFlagDescriptor) {
        emit ZipError(ErrDescriptor, text(SettingKey::TXT_UPDATE_ZIP_DESCRIPTOR,
                                          "Файлът %s от пакета е записан с отложени размери, което не се поддържа.", localName));
        return true;
    }
    if (entry.method != 0 && entry.method != 8) {
        emit ZipError(ErrMethod,
                      text(SettingKey::TXT_UPDATE_ZIP_METHOD, "Файлът %s от пакета е компресиран по неподдържан начин.", localName));
        return true;
    }
    const QString checksum =
        text(SettingKey::TXT_UPDATE_ZIP_CHECKSUM, "Файлът %s от пакета е повреден (контролната сума не съвпада).", rel);
    // Once both headers agree, checking the data against local.crc covers the directory's value
    // too.
    if (entry.crc != local.crc) {
        emit ZipError(ErrChecksum, checksum);
        return true;
    }

    // Asked before writing: after a failed commit it tells a file that could not be replaced from
    // one that could not be created.
    const bool existed = QFileInfo::exists(target);
    QSaveFile out(target);
    // QSaveFile writes to a temporary file and renames it on commit, so an old file stays whole
    // until the data has been verified. With the fallback off, open fails where no temporary file
    // can be made, instead of writing over the target directly.
    out.setDirectWriteFallback(false);
    const QString cannotWrite = text(SettingKey::TXT_UPDATE_ZIP_WRITE, "Файлът %s не може да бъде записан.", target);
    if (!out.open(QIODevice::WriteOnly)) {
        emit ZipError(ErrWrite, cannotWrite);
        return false;
    }
    const DataResult r = entry.method == 0 ? CopyEntry(local, entry.uncompressedSize, out)
                                           : InflateEntry(local, entry.uncompressedSize, out);
    if (r == DataResult::Checksum || r == DataResult::Size) {
        out.cancelWriting();
        if (r == DataResult::Size)
            emit ZipError(ErrSize, text(SettingKey::TXT_UPDATE_ZIP_SIZE,
                                        "Файлът %s от пакета е повреден (размерът му не съвпада със записания).", rel));
        else
            emit ZipError(ErrChecksum, checksum);
        return true;
    }
    if (r == DataResult::WriteFailed || !out.commit()) {
        out.cancelWriting();
        if (existed && r == DataResult::Ok) {
            emit ZipError(ErrCannotRemove, QStringLiteral("Не може да премахне ") + target);
            return true;
        }
        emit ZipError(ErrWrite, cannotWrite);
        return false;
    }
    emit status(StatusWritten, target);
    return true;
}

// Stored data takes the same room packed and unpacked, so the sizes must agree before a byte is
// copied. size is above 0, as Extract passes on no other, and the cast keeps its value.
clsZip::DataResult clsZip::CopyEntry(const LocalHeader &local, int32_t size, QFileDevice &out)
{
    if (local.compressedSize != static_cast<uint32_t>(size))
        return DataResult::Size;
    if (!m_file.seek(local.dataOffset))
        return DataResult::Checksum;
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 remaining = size;
    QByteArray buf(static_cast<qsizetype>(std::min<qint64>(kChunk, remaining)), Qt::Uninitialized);
    while (remaining > 0) {
        const qint64 n = m_file.read(buf.data(), std::min<qint64>(kChunk, remaining));
        if (n <= 0)
            return DataResult::Checksum;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buf.constData()), static_cast<uInt>(n));
        if (out.write(buf.constData(), n) != n)
            return DataResult::WriteFailed;
        remaining -= n;
    }
    return crc == local.crc ? DataResult::Ok : DataResult::Checksum;
}

// Raw deflate data inflated in a stream: the output may not exceed the declared
// size, must reach it exactly, end the deflate stream and match the CRC-32.
clsZip::DataResult clsZip::InflateEntry(const LocalHeader &local, int32_t size, QFileDevice &out)
{
    if (!m_file.seek(local.dataOffset))
        return DataResult::Checksum;
    z_stream zs{};
    // Negative window bits make zlib expect bare deflate data, the form ZIP uses, without zlib's
    // own header and checksum.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return DataResult::Checksum;
    QByteArray in(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
    QByteArray outBuf(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 remaining = local.compressedSize;
    qint64 total = 0;
    int ret = Z_OK;
    DataResult result = DataResult::Ok;
    while (ret != Z_STREAM_END) {
        if (zs.avail_in == 0) {
            if (remaining == 0) {
                result = DataResult::Checksum;   // the stream is cut off
                break;
            }
            const qint64 n = m_file.read(in.data(), std::min<qint64>(kChunk, remaining));
            if (n <= 0) {
                result = DataResult::Checksum;
                break;
            }
            remaining -= n;
            zs.next_in = reinterpret_cast<Bytef *>(in.data());
            zs.avail_in = static_cast<uInt>(n);
        }
        zs.next_out = reinterpret_cast<Bytef *>(outBuf.data());
        zs.avail_out = static_cast<uInt>(kChunk);
        ret = inflate(&zs, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END) {
            result = DataResult::Checksum;
            break;
        }
        const qint64 produced = kChunk - zs.avail_out;
        total += produced;
        // Tested before the write, so output beyond the declared size does not reach the file,
        // however far a small stream would swell. With size 70000, a first round of 65536 passes;
        // a second of 4465 makes 70001 and ends with Size.
        if (total > size) {
            result = DataResult::Size;   // more than declared: never written past it
            break;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef *>(outBuf.constData()), static_cast<uInt>(produced));
        if (produced > 0 && out.write(outBuf.constData(), produced) != produced) {
            result = DataResult::WriteFailed;
            break;
        }
    }
    // Failures leave the loop by break, not by return, so that zlib's state is freed here for them
    // as well.
    inflateEnd(&zs);
    if (result != DataResult::Ok)
        return result;
    // Catches a stream that ends properly but short of the declared size.
    if (total != size)
        return DataResult::Size;
    return crc == local.crc ? DataResult::Ok : DataResult::Checksum;
}
