// Start-up: opens the bundled databases.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include "Decl.h"
#include "cDB.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    for (const QString &name : {QStringLiteral("DB/KorDb.db"), QStringLiteral("DB/UserDb.db")}) {
        const QString path = Decl::getAppPath(name);
        if (!QFileInfo(path).isFile()) {
            err << "Варникор: липсва файлът " << path << "\n";
            return 1;
        }
        cDB db;
        db.OpenDB(path);
        if (db.DB_Handle == 0) {
            err << "Варникор: " << db.LastDBError() << "\n";
            return 1;
        }
    }
    return 0;
}
