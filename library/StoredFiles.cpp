/*
 * Moves one row of table bf from the database to disk. getOutOfDB reads the name and the escaped
 * text, DecodeBlobText turns the text into bytes, and saveStrToFile derives the target path and
 * writes them. Nothing is kept between calls; a failure travels up as false or an empty string, so
 * callers must test the result.
 */
#include "library/StoredFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include "core/DataFolder.h"
#include "core/Clock.h"
#include "core/Cp1251.h"
#include "core/Decl.h"
#include "core/cDB.h"

namespace StoredFiles {

QByteArray DecodeBlobText(const QString &text, bool *ok)
{
    QByteArray out;
    out.reserve(text.size());
    bool good = true;
    const qsizetype n = text.size();
    const QChar *s = text.constData();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c == QLatin1Char('%')) {
            // Reading once from left to right keeps the escapes apart: "a%0^%%0^" gives a, NUL,
            // "%", "0", "^". Replacing "%0^" over the whole text would find a second one there. A
            // lone "%" falls through as an ordinary character.
            if (i + 2 < n && s[i + 1] == QLatin1Char('0') && s[i + 2] == QLatin1Char('^')) {
                out.append('\0');
                i += 3;
                continue;
            }
            if (i + 1 < n && s[i + 1] == QLatin1Char('%')) {
                out.append('%');
                i += 2;
                continue;
            }
        }
        unsigned char b = 0;
        // Decoding goes on with "?" in place of the character; only ok tells that "?" from a real
        // one.
        if (!Cp1251::FromUnicode(c.unicode(), &b)) {
            good = false;
            b = '?';
        }
        out.append(static_cast<char>(b));
        ++i;
    }
    if (ok)
        *ok = good;
    return out;
}

QString EncodeBlobText(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 0)
            out += QLatin1String("%0^");
        else if (b == '%')
            out += QLatin1String("%%");
        else
            out += QChar(Cp1251::ToUnicode(b));
    }
    return out;
}

QString BareFileName(const QString &nm)
{
    QString s = nm;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a separator lastIndexOf gives -1, so mid(0) keeps the whole name; "a\b/c.pdf" gives
    // "c.pdf" and "dir/" gives "".
    s = s.mid(s.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
    // Starting from true makes an empty name fail the same test as "..".
    bool onlyDots = true;
    for (QChar c : s) {
        if (c != QLatin1Char('.')) {
            onlyDots = false;
            break;
        }
    }
    if (onlyDots || s.contains(QChar(0)))
        return QString();
    return s;
}

QString TempFolder()
{
    return QDir::cleanPath(DataFolder::path(QStringLiteral("temp")));
}

bool saveStrToFile(const QByteArray &bytes, QString &fileName, const QString &folder)
{
    if (bytes.count(' ') == bytes.size())
        return false; // empty, or only spaces
    const QString name = BareFileName(fileName);
    if (name.isEmpty())
        return false;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    const QString path = QDir(folder).filePath(QStringLiteral("f") + name);
    // QSaveFile replaces the target only in commit, so a failed write leaves an earlier file of
    // that name intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // Changed only after the commit; on failure the caller still has its own name.
    fileName = path;
    return true;
}

QString getOutOfDB(cDB &db, int32_t lid, bool bPause)
{
    const auto row = db.GetSingleRow(QStringLiteral("SELECT nm, bd FROM bf WHERE id=") + QString::number(lid),
                                     std::nullopt, true);
    if (!row)
        return QString();
    QString name = (*row)[QStringLiteral("nm")];
    bool ok = false;
    const QByteArray content = DecodeBlobText((*row)[QStringLiteral("bd")], &ok);
    if (!ok)
        return QString(); // a character the stored byte format cannot hold: damaged
    // name goes in as the stored name and comes back as the full path.
    if (!saveStrToFile(content, name))
        return QString();
    if (!bPause)
        return name;
    // Other handlers can run inside this call, so a caller must not rely on its state being
    // unchanged afterwards.
    QCoreApplication::processEvents();
    const int pause = Clock::interval(300);
    if (pause > 0)
        QThread::msleep(static_cast<unsigned long>(pause));
    QCoreApplication::processEvents();
    return name;
}

} // namespace StoredFiles
