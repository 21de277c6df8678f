#pragma once

// Packages made by outside tools (Python's zipfile, Info-ZIP zip) and a recorder
// of the package reader's events.

#include <QDir>
#include <QDirIterator>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "updates/clsZip.h"

namespace ziptools {

// Runs a program in a folder; its standard output, or a null array when it failed.
inline QByteArray run(const QString &program, const QStringList &args, const QString &dir,
                      const QByteArray &input = QByteArray())
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return QByteArray();
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    QByteArray out = p.readAllStandardOutput();
    if (out.isNull())
        out = QByteArray("");
    return out;
}

// Python's zipfile: writes zipPath from the files named (relative to dir); names
// ending in "/" become folder entries.
inline bool pythonZip(const QString &dir, const QString &zipPath, const QStringList &names, bool deflate,
                      const QByteArray &comment = QByteArray())
{
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "out, method, comment = sys.argv[1], sys.argv[2], sys.argv[3]\n"
        "m = zipfile.ZIP_DEFLATED if method == 'd' else zipfile.ZIP_STORED\n"
        "with zipfile.ZipFile(out, 'w', m) as z:\n"
        "    for n in sys.argv[4:]:\n"
        "        if n.endswith('/'):\n"
        "            z.writestr(zipfile.ZipInfo(n), b'')\n"
        "        else:\n"
        "            z.write(n, n)\n"
        "    z.comment = comment.encode()\n");
    QStringList args{QStringLiteral("-c"), script, zipPath, deflate ? QStringLiteral("d") : QStringLiteral("s"),
                     QString::fromLatin1(comment)};
    args += names;
    return !run(QStringLiteral("python3"), args, dir).isNull();
}

// Python's zipfile writing to a pipe: members get data descriptors.
inline QByteArray pythonZipToPipe(const QString &dir, const QString &name)
{
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.write(sys.argv[1], sys.argv[1])\n");
    return run(QStringLiteral("python3"), {QStringLiteral("-c"), script, name}, dir);
}

// Info-ZIP zip with its own options, in dir.
inline bool infoZip(const QString &dir, const QStringList &args, const QByteArray &input = QByteArray())
{
    return !run(QStringLiteral("zip"), QStringList{QStringLiteral("-q")} + args, dir, input).isNull();
}

struct Recorder {
    std::vector<std::pair<int, QString>> statuses;
    std::vector<std::pair<int, QString>> errors;
    std::vector<int> progress;
    int cancelAt = -1;   // entry number (1-based) after which Progress cancels
    QObject context;     // the connections end with the recorder

    void attach(clsZip &zip)
    {
        QObject::connect(&zip, &clsZip::status, &context, [this](int n, const QString &f) { statuses.emplace_back(n, f); });
        QObject::connect(&zip, &clsZip::ZipError, &context, [this](int n, const QString &d) { errors.emplace_back(n, d); });
        QObject::connect(&zip, &clsZip::Progress, &context, [this](int p, bool &cancel) {
            progress.push_back(p);
            if (cancelAt == static_cast<int>(progress.size()))
                cancel = true;
        });
    }
    std::vector<QString> written() const
    {
        std::vector<QString> out;
        for (const auto &s : statuses)
            if (s.first == clsZip::StatusWritten)
                out.push_back(s.second);
        return out;
    }
    std::vector<int> errorNumbers() const
    {
        std::vector<int> out;
        for (const auto &e : errors)
            out.push_back(e.first);
        return out;
    }
};

// Every file below dir (relative paths, sorted).
inline QStringList filesBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace ziptools
