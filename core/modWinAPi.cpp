/*
 * Reads drive facts from the mounted file systems, converts between command line texts and word
 * lists, and runs outside programs. A command flows from SplitCommandLine or ExpandCommand as a
 * word list into StartProcess, which resolves the first word to a program file and starts it
 * detached; SyncShell adds a wait on the process id it gets back. No state is kept between calls,
 * and failures come back as values (false, 0, -1, an empty text or a drive kind).
 */
#include "core/modWinAPi.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/Decl.h"

namespace modWinAPi {

bool IsNetworkPath(const QString &path)
{
    // The two index reads below need at least two characters; mixed pairs such as "\/" count as
    // well.
    if (path.size() < 2)
        return false;
    auto sep = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    // "//" alone is a Windows share; on Linux a path starting with one "/" is local.
    return sep(path[0]) && sep(path[1]);
}

bool IsOnCDROM(const QString &folder)
{
    // Must come before the mount lookup: Linux would resolve "//media/disc" as a local path and
    // could answer for the wrong thing.
    if (IsNetworkPath(folder))
        return false;
    const QStorageInfo info(folder);
    if (!info.isValid())
        return false;
    const QByteArray type = info.fileSystemType().toLower();
    return info.isReadOnly() && (type == "iso9660" || type == "udf");
}

bool IsAppOnCDROM()
{
    return IsOnCDROM(Decl::getAppPath());
}

// The kind is judged by the file system name alone, so a type that is not listed falls through to
// DRIVE_FIXED. Unlike IsOnCDROM, a writable UDF mount counts as DRIVE_CDROM here.
DriveType GetDriveType(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty() || !QFileInfo::exists(p))
        return DRIVE_NO_ROOT_DIR;
    const QStorageInfo info(p);
    if (!info.isValid())
        return DRIVE_UNKNOWN;
    const QByteArray type = info.fileSystemType().toLower();
    if (type == "iso9660" || type == "udf")
        return DRIVE_CDROM;
    if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "smbfs"
        || type.startsWith("fuse.sshfs") || type == "9p" || type == "afs")
        return DRIVE_REMOTE;
    if (type == "tmpfs" || type == "ramfs")
        return DRIVE_RAMDISK;
    if (type == "vfat" || type == "exfat")
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

int64_t GetFreeSpace(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty() || !QFileInfo::exists(p))
        return -1;
    // statvfs on the folder itself: it answers for whatever file system holds it, mount
    // point or not, and needs no mount table.
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(p).constData(), &st) != 0)
        return -1;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000. Both are widened first so the product is formed in 64 bits.
    return int64_t(st.f_bavail) * int64_t(st.f_frsize);
}

QString GetMyDocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // Added only when missing, so a home folder of "/" does not become "//".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// One pass with two flags: quoted means between double quotes, inWord that a word has begun. A
// quote does not end a word, so a "b c"d gives the words a and b cd. An unclosed quote runs to the
// end of the text.
QStringList SplitCommandLine(const QString &commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine[i];
        if (quoted) {
            // Before any other character, or as the last one, the backslash is kept as text.
            // Outside quotes it is never special, so C:\x stays whole.
            if (c == QLatin1Char('\\') && i + 1 < commandLine.size()
                && QStringLiteral("\"`$\\").contains(commandLine[i + 1])) {
                word += commandLine[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            // Set at the quote itself, so that "" yields an empty word instead of none.
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QString JoinCommandLine(const QStringList &words)
{
    QStringList parts;
    for (const QString &w : words) {
        // An empty word has to be written as "", or splitting would lose it.
        bool plain = !w.isEmpty();
        for (const QChar c : w) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('"') || c == QLatin1Char('\\')
                || c == QLatin1Char('`') || c == QLatin1Char('$')) {
                plain = false;
                break;
            }
        }
        if (plain) {
            parts << w;
            continue;
        }
        // Escapes the same four characters that SplitCommandLine unescapes inside quotes; the two
        // sets must stay equal. The word a b$ becomes "a b\$".
        QString q = QStringLiteral("\"");
        for (const QChar c : w) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('`') || c == QLatin1Char('$'))
                q += QLatin1Char('\\');
            q += c;
        }
        q += QLatin1Char('"');
        parts << q;
    }
    return parts.join(QLatin1Char(' '));
}

QStringList ExpandCommand(const QString &commandTemplate, const QString &value, bool appendWhenMissing)
{
    // Split before value is put in, so spaces or quotes in value cannot create further words.
    QStringList words = SplitCommandLine(commandTemplate);
    bool found = false;
    for (QString &w : words) {
        if (w.contains(QStringLiteral("%1"), Qt::CaseInsensitive)) {
            // Replaced in one pass, so a "%1" inside value is not replaced again.
            QString out;
            // from marks the end of the part already copied. With x%1y%1 and the value V, the
            // first match at 1 makes out xV and from 3, the second at 4 makes out xVyV and from 6.
            qsizetype from = 0;
            for (;;) {
                const qsizetype at = w.indexOf(QStringLiteral("%1"), from, Qt::CaseInsensitive);
                if (at < 0)
                    break;
                out += w.mid(from, at - from) + value;
                from = at + 2;
            }
            w = out + w.mid(from);
            found = true;
        }
    }
    // An empty template stays empty; otherwise value would become the program to start.
    if (!found && appendWhenMissing && !words.isEmpty())
        words << value;
    return words;
}

namespace {

// The program file argv[0] names: itself when it holds a "/", else found on PATH.
QString resolveProgram(const QString &program)
{
    if (program.isEmpty())
        return QString();
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

bool processGone(pid_t pid)
{
    // Signal 0 only asks whether the process exists. A failure other than ESRCH, such as a missing
    // permission, means it still does.
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    // A zombie waiting for its new parent counts as ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself hold ")", so the last one is sought.
    // In "12 (a) b) Z 1" the state letter follows it by two places.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Waits until the process ends or the time-out passes (timeoutMs <= 0: no limit).
void waitForEnd(int64_t pid, int timeoutMs)
{
    const QDeadlineTimer deadline = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
#ifdef SYS_pidfd_open
    // The descriptor turns readable when the process ends, which works although the process is not
    // a child of this one.
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (fd >= 0) {
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            const qint64 left = deadline.remainingTime();
            // An unlimited deadline reports -1, which poll takes as no limit. After an
            // interrupting signal the loop goes round with the time that is left.
            const int r = ::poll(&p, 1, left < 0 ? -1 : int(qMin<qint64>(left, 1 << 30)));
            if (r > 0 || (r == 0 && deadline.hasExpired()) || (r < 0 && errno != EINTR))
                break;
        }
        ::close(fd);
        return;
    }
    if (errno == ESRCH)
        return; // already ended
#endif
    // Reached when no descriptor could be had, for instance on a kernel without the call; looks
    // again every 10 ms.
    while (!processGone(pid_t(pid)) && !deadline.hasExpired())
        QThread::msleep(10);
}

} // namespace

int64_t StartProcess(const QStringList &argv, bool hide)
{
    Q_UNUSED(hide);
    if (argv.isEmpty())
        return 0;
    const QString program = resolveProgram(argv.first());
    if (program.isEmpty())
        return 0;
    qint64 pid = 0;
    if (!QProcess::startDetached(program, argv.mid(1), QString(), &pid))
        return 0;
    return pid;
}

bool SyncShell(const QStringList &argv, int timeoutMs, bool waitForInputIdle, bool hide)
{
    Q_UNUSED(waitForInputIdle);
    Decl::WriteDebugLog(QStringLiteral("SyncShell"));
    const int64_t pid = StartProcess(argv, hide);
    if (pid <= 0)
        return false;
    // Blocks the calling thread; events queued meanwhile are handled once afterwards, if an
    // application object exists.
    waitForEnd(pid, timeoutMs);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return true;
}

QVariant GetWindowCaption(const QObject *window)
{
    if (!window)
        return QVariant();
    const QString text = window->property("windowTitle").toString();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

clsWnd *GetHookedWindow(quintptr hWnd)
{
    Q_UNUSED(hWnd);
    return nullptr;
}

void UnhookWindow(QObject *form)
{
    Q_UNUSED(form);
}

} // namespace modWinAPi
