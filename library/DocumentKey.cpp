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

QString IdOf(const QString &key)
{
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
