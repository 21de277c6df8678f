/*
 * Finds the program's folder and files, writes files and log lines, and converts text. The
 * functions build on each other: SearchFileOnPath starts from getAppPath, which falls back on
 * ExecutableFolder, and saveToFile goes through SaveWholeFile, which words its failures with
 * FileErrorReason. The only state they share is bDebug, read by WriteDebugLog. WriteDebugLog, once
 * it has tried to write a line, and saveToFile let Qt handle waiting events, so other code of the
 * program may run before they return.
 */
#include "core/Decl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cerrno>

#include <unistd.h>

namespace Decl {

bool bDebug = false;

namespace {

struct Translit {
    char16_t letter;
    const char *latin;
};

// In the order of the Bulgarian alphabet; capitals map like their small letters.
constexpr Translit kTranslit[] = {
    {u'а', "a"}, {u'б', "b"}, {u'в', "v"}, {u'г', "g"},   {u'д', "d"},  {u'е', "e"},
    {u'ж', "j"}, {u'з', "z"}, {u'и', "i"}, {u'й', "j"},   {u'к', "k"},  {u'л', "l"},
    {u'м', "m"}, {u'н', "n"}, {u'о', "o"}, {u'п', "p"},   {u'р', "r"},  {u'с', "s"},
    {u'т', "t"}, {u'у', "u"}, {u'ф', "f"}, {u'х', "h"},   {u'ц', "Tc"}, {u'ч', "Ch"},
    {u'ш', "Sh"}, {u'щ', "Sht"}, {u'ъ', "y"}, {u'ь', "y"}, {u'ю', "Iu"}, {u'я', "q"},
};

// Null means that the letter is not in the table, and the caller then keeps the character as it
// is.
const char *latinOf(QChar c)
{
    const char16_t small = c.toLower().unicode();
    for (const Translit &t : kTranslit) {
        if (t.letter == small)
            return t.latin;
    }
    return nullptr;
}

} // namespace

QString DebugLogPath()
{
    const QString temp = QDir::tempPath();
    // The temp folder is not created when it is missing: the empty path makes WriteDebugLog give
    // up quietly.
    if (temp.isEmpty() || !QFileInfo(temp).isDir())
        return QString();
    return temp + QStringLiteral("/varnikor_debug.txt");
}

bool WriteDebugLog(const QString &message, bool force)
{
    // Tested before any other work, so a call costs next to nothing while debugging is off.
    if (!force && !bDebug)
        return false;
    const QString path = DebugLogPath();
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    // The date follows the system's short format, while the time is fixed to 24 hours with
    // seconds.
    const QString line = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(now.time(), QStringLiteral("HH:mm:ss")) + QStringLiteral(": ") + message
        + QStringLiteral("\r\n");
    const QByteArray bytes = line.toUtf8();
    // Bytes are compared with bytes: a Cyrillic letter takes two in UTF-8, so the length of the
    // text would not match.
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    // Events can be handled only when an application object exists; the log also works before
    // that.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return ok;
}

QString ExecutableFolder()
{
    // Qt knows the program's path only once the application object exists. Earlier callers get it
    // from the link that Linux keeps for the running process.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    char buf[4096];
    // readlink() writes no closing zero, so one byte of the buffer is held back and the zero is
    // set below.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return QDir::currentPath();
    buf[n] = 0;
    return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
}

// With VARNIKOR_HOME "/opt/v/" and the relative path "\Data\x.txt", the result is
// "/opt/v/Data/x.txt". The variable is read at every call, so a change to it counts from the next
// call on.
QString getAppPath(const QString &relative)
{
    QString base = qEnvironmentVariable("VARNIKOR_HOME");
    if (base.isEmpty())
        base = ExecutableFolder();
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading separators go, so a path written as "/Data" still lands inside the base folder and
    // is joined with one "/".
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return rel.isEmpty() ? base : base + QLatin1Char('/') + rel;
}

QString SearchFileOnPath(const QString &fileName, const QString &searchPath)
{
    WriteDebugLog(QStringLiteral("SearchFileOnPath"));
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.trimmed().isEmpty())
        return QString();
    if (name.contains(QLatin1Char('/'))) {
        // A path is not searched for: it names the file or nothing.
        const QFileInfo fi(name);
        return fi.isFile() ? fi.absoluteFilePath() : QString();
    }
    QStringList folders;
    if (!searchPath.isEmpty()) {
        QString sp = searchPath;
        // Both separators may be mixed: "a;b:c" gives three folders.
        sp.replace(QLatin1Char(';'), QLatin1Char(':'));
        folders = sp.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    } else {
        // The order is the priority: a file beside the program is found before one of the same
        // name on PATH.
        folders << getAppPath() << QDir::currentPath();
        folders << qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    }
    for (QString folder : std::as_const(folders)) {
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QFileInfo fi(QDir(folder), name);
        // Asks only for an ordinary file, not whether it may be executed; a folder of that name is
        // passed over.
        if (fi.isFile())
            return fi.absoluteFilePath();
    }
    return QString();
}

// Callers put this text at the end of their message, so each reason is worded to close the
// sentence, with its full stop.
QString FileErrorReason(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диска няма достатъчно свободно място.");
    case EACCES:
    case EPERM:
        return QStringLiteral("нямате право да записвате там.");
    case EROFS:
        return QStringLiteral("дискът е само за четене.");
    case EFBIG:
        return QStringLiteral("файлът е по-голям, отколкото системата позволява.");
    case EIO:
        return QStringLiteral("грешка при запис на диска.");
    case ENAMETOOLONG:
        return QStringLiteral("името на файла е твърде дълго.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папката не съществува.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файлът се използва от друга програма.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("отворени са твърде много файлове.");
    // Callers clear errno before the call, so 0 means that it failed without the system giving a
    // code.
    case 0:
        return QStringLiteral("системата не съобщи причината.");
    default:
        return QStringLiteral("системна грешка № ") + QString::number(code) + QLatin1Char('.');
    }
}

// Plain mistakes (no name, a folder in the way, no parent folder) are caught before anything is
// opened, so each gets its own message. Later failures leave through the same fail(), which fills
// error only when the caller gave one.
bool SaveWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (p.trimmed().isEmpty())
        return fail(QStringLiteral("Не е зададено име на файл."));
    const QFileInfo fi(p);
    if (fi.isDir())
        return fail(QStringLiteral("На мястото на файла има папка: ") + p);
    if (!fi.absoluteDir().exists())
        return fail(QStringLiteral("Папката не съществува: ") + fi.absolutePath());
    // The reason comes from the system's error code right after the call that failed: Qt's
    // own text of a short write is "Unknown error". Unbuffered, a write is the system's write.
    QSaveFile f(p);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(QStringLiteral("Не мога да създам файла ") + p + QStringLiteral(": ") + FileErrorReason(errno));
    errno = 0;
    if (f.write(bytes) != bytes.size()) {
        // Kept before cancelWriting(), which may change errno.
        const int code = errno;
        f.cancelWriting();
        return fail(QStringLiteral("Не мога да запиша файла ") + p + QStringLiteral(": ") + FileErrorReason(code));
    }
    errno = 0;
    // The temporary file takes the place of the old one here; a failure before this point has not
    // touched the old file.
    if (!f.commit())
        return fail(QStringLiteral("Не мога да запиша файла ") + p + QStringLiteral(": ") + FileErrorReason(errno));
    // A text left from an earlier failed call does not survive a success.
    if (error)
        error->clear();
    return true;
}

bool saveToFile(const QString &path, const QString &content)
{
    WriteDebugLog(QStringLiteral("saveToFile"));
    // No error is passed on, so the caller learns that the save failed but not why.
    const bool ok = SaveWholeFile(path, (content + QStringLiteral("\r\n")).toUtf8());
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return ok;
}

// The result cannot be turned back: "ж" and "й" both give "j", "ъ" and "ь" both "y". Case follows
// the table and not the text, so "Ябълка" becomes "qbylka", while "цар" becomes "Tcar".
QString TranslitToLatin(const QString &text)
{
    QString out;
    // Some letters give two or three Latin ones; the extra quarter saves most of the growing and
    // is no limit.
    out.reserve(text.size() + text.size() / 4);
    for (const QChar c : text) {
        if (const char *latin = latinOf(c))
            out += QLatin1String(latin);
        else
            out += c;
    }
    return out;
}

QString NormalizeSearchText(const QString &text)
{
    QString s = text;
    // Done before the double spaces are joined, so a mark followed by a space leaves a single
    // space: "чл. 5" becomes "чл  5" and then "чл 5".
    for (const QChar c : {QChar(0x2116), QChar('.'), QChar(','), QChar(';'), QChar('/')})
        s.replace(c, QLatin1Char(' '));
    s.replace(QLatin1Char('"'), QLatin1Char('\''));
    // One left-to-right pass: three spaces become two.
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    // Only spaces are trimmed; other white space stays.
    qsizetype from = 0, to = s.size();
    // In a text of spaces only, from reaches to and the result is empty.
    while (from < to && s[from] == QLatin1Char(' '))
        ++from;
    while (to > from && s[to - 1] == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

} // namespace Decl
