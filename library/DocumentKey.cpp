/*
 * Builds and takes apart the letter-plus-number keys that name document windows, and holds two
 * messages for the user; nothing here reads a database.
 */
#include "library/DocumentKey.h"

namespace DocumentKey {

QString Make(const QString &sType, qint64 id)
{
    return sType == QLatin1String("1") ? Version(id) : Document(id);
}

QString Version(qint64 verid)
{
    return QLatin1Char('V') + QString::number(verid);
}

QString Document(qint64 docid)
{
    return QLatin1Char('D') + QString::number(docid);
}

QString Version(QStringView verid)
{
    QString key;
    key.reserve(verid.size() + 1);
    return key.append(QLatin1Char('V')).append(verid);
}

QString Document(QStringView docid)
{
    QString key;
    key.reserve(docid.size() + 1);
    return key.append(QLatin1Char('D')).append(docid);
}

QString IdOf(const QString &key)
{
    // Neither letter nor length is checked: "V12" gives "12", and an empty or one-character key
    // gives an empty string.
    return key.mid(1);
}

bool IsVersion(const QString &key)
{
    return key.startsWith(QLatin1Char('V'));
}

QString NotFoundText()
{
    return QStringLiteral("Документът не е намерен в базата.");
}

QString NotInForceText()
{
    return QStringLiteral("Документът не е в сила към избраната дата.");
}

} // namespace DocumentKey
