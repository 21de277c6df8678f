// checkdb [--require-rows] DB: checks a main database; prints every problem and fails when there is one.
#include "data/tools/DbInvariants.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    DbInvariants::Options o;
    if (args.removeAll(QStringLiteral("--require-rows")) > 0)
        o.requireRows = true;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: checkdb [--require-rows] DB\n");
        return 2;
    }
    const QStringList problems = DbInvariants::Check(args[0], o);
    if (problems.isEmpty())
        return 0;
    std::fprintf(stderr, "checkdb: %s breaks the rules of the main database:\n", qPrintable(args[0]));
    for (const QString &p : problems)
        std::fprintf(stderr, "  %s\n", p.toUtf8().constData());
    return 1;
}
