#pragma once

// An RTF file as unrtf (a reader apart from ours) reads it back: its HTML, and the pictures it
// wrote out of the file (pict001.png, pict002.jpg, ... in the order of the file), each kept in
// a folder of its own for the life of the object.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class UnrtfReading {
public:
    explicit UnrtfReading(const QString &rtfPath)
    {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), rtfPath});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            html = QStringLiteral("<unrtf failed: is it installed?>");
            return;
        }
        html = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString &name : QDir(m_dir.path()).entryList({QStringLiteral("pict*")}, QDir::Files, QDir::Name))
            pictures.append(m_dir.filePath(name));
    }

    QString html;
    QStringList pictures;   // full paths

private:
    QTemporaryDir m_dir;
};
