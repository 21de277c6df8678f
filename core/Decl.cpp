#include "Decl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace Decl {

namespace {

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return QDir::currentPath();
    buf[n] = 0;
    return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
}

} // namespace

QString getAppPath(const QString &relative)
{
    QString base = qEnvironmentVariable("VARNIKOR_HOME");
    if (base.isEmpty())
        base = executableFolder();
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return rel.isEmpty() ? base : base + QLatin1Char('/') + rel;
}

} // namespace Decl
