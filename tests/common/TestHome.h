#pragma once

// A temporary program folder for a test: copies of the built databases and page
// files, with VARNIKOR_HOME pointing at it while the object lives. The options object
// reads the databases of the program folder, so it is dropped when the folder comes
// and when it goes: no test sees another test's settings.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

#include "core/cDB.h"
#include "core/clsOptions.h"

namespace testing_home {

inline bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString f = it.next();
        const QString rel = QDir(from).relativeFilePath(f);
        const QString target = to + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        ok = QFile::copy(f, target) && ok;
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return ok;
}

// Reads a whole file as UTF-8 text ("" when missing).
inline QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace testing_home

class TestHome {
public:
    enum Content { Demo, Empty };

    // Demo: the built demo library and user database; Empty: the empty schemas.
    explicit TestHome(Content content = Demo)
    {
        const QString app = QStringLiteral(VARNIKOR_APP_DIR);
        if (content == Demo) {
            testing_home::copyTree(app + QStringLiteral("/DB"), path(QStringLiteral("DB")));
        } else {
            const QString empty = QStringLiteral(VARNIKOR_EMPTY_DB_DIR);
            QDir().mkpath(path(QStringLiteral("DB")));
            QFile::copy(empty + QStringLiteral("/KorDb.db"), path(QStringLiteral("DB/KorDb.db")));
            QFile::copy(empty + QStringLiteral("/UserDb.db"), path(QStringLiteral("DB/UserDb.db")));
            QFile(path(QStringLiteral("DB/KorDb.db"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile(path(QStringLiteral("DB/UserDb.db"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        if (QFileInfo(app + QStringLiteral("/HTML")).isDir())
            testing_home::copyTree(app + QStringLiteral("/HTML"), path(QStringLiteral("HTML")));
        keepUpdatesOnThisMachine();
        m_previous = qEnvironmentVariable("VARNIKOR_HOME");
        m_hadPrevious = qEnvironmentVariableIsSet("VARNIKOR_HOME");
        qputenv("VARNIKOR_HOME", m_dir.path().toUtf8());
        ModStaticOptions::Release();
    }

    ~TestHome()
    {
        ModStaticOptions::Release();
        if (m_hadPrevious)
            qputenv("VARNIKOR_HOME", m_previous.toUtf8());
        else
            qunsetenv("VARNIKOR_HOME");
    }

    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    QString root() const { return m_dir.path(); }
    QString path(const QString &rel) const { return m_dir.path() + QLatin1Char('/') + rel; }
    QString mainDb() const { return path(QStringLiteral("DB/KorDb.db")); }
    QString userDb() const { return path(QStringLiteral("DB/UserDb.db")); }

private:
    // No test asks the real update server: both update requests go to a port of this
    // machine that nothing answers, unless the test names a server of its own.
    void keepUpdatesOnThisMachine()
    {
        cDB db;
        db.OpenDB(userDb());
        db.ExecNonQuery(QStringLiteral("INSERT OR REPLACE INTO Settings(Key,Value) VALUES('ListUpdatesPage',"
                                       "'http://127.0.0.1:1/start/listupdates.php?luid=[LUID]');"
                                       "INSERT OR REPLACE INTO Settings(Key,Value) VALUES('GetUpdatePage',"
                                       "'http://127.0.0.1:1/start/getupdate.php?uid=[UID]')"),
                        false);
    }

    QTemporaryDir m_dir;
    QString m_previous;
    bool m_hadPrevious = false;
};

// A database in a temporary file made from the shipped schema and a fixture text.
class FixtureDb {
public:
    // schema: "main" or "user"; sql: statements run after it.
    explicit FixtureDb(const QString &sql = QString(), const QString &schema = QStringLiteral("main"))
    {
        m_path = m_dir.path() + QStringLiteral("/fixture.db");
        const QString schemaText = testing_home::readText(QStringLiteral(VARNIKOR_SOURCE_DIR "/data/schema/") + schema
                                                          + QStringLiteral(".sql"));
        db.OpenDB(m_path);
        ok = db.DB_Handle != 0 && db.ExecNonQuery(schemaText, false) && (sql.isEmpty() || db.ExecNonQuery(sql, false));
    }

    QString path() const { return m_path; }

    cDB db;
    bool ok = false;

private:
    QTemporaryDir m_dir;
    QString m_path;
};
