// The program installed under a prefix: it starts from there for a user whose home is
// empty, makes that user's data folder, and writes nothing under the prefix.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "tests/common/QStringPrint.h"
#include "core/cDB.h"
#include "core/clsOptions.h"

namespace {

// Every file under a folder with its size and time, to see that nothing changed.
QStringList snapshot(const QString &root)
{
    QStringList out;
    // Hidden and System bring in dot files and broken links too, so a stray lock or journal file
    // counts as a change. Folders are listed as well, so a new empty one is noticed.
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QFileInfo fi(f);
        // One entry is path, size and modification time in milliseconds. A rewrite that keeps the
        // length still shows by its time; reading a file changes none of the three.
        out << QStringLiteral("%1 %2 %3").arg(f).arg(fi.size()).arg(fi.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, and the lists are compared element by element.
    out.sort();
    return out;
}

// Changes one variable of this process for the lifetime of the object and then puts the former
// state back. A null value removes the variable, while an empty one that is not null sets it to
// empty. The name is kept as a bare pointer, so it must outlive the object; a literal does.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QString &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qEnvironmentVariable(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        // The old text alone cannot tell a variable that was unset from one set to an empty
        // string; m_had does.
        if (m_had)
            qputenv(m_name, m_old.toUtf8());
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QString m_old;
};

} // namespace

TEST(Install, StartsFromThePrefixAndKeepsEachUsersDataInTheirHome)
{
    QTemporaryDir prefix;
    QTemporaryDir home;
    QTemporaryDir runtime;
    QProcess install;
    install.start(QStringLiteral(VARNIKOR_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(VARNIKOR_BUILD_DIR), QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    for (const char *f : {"/bin/varnikor", "/lib/varnikor/varnikor", "/lib/varnikor/libqorvel.so", "/lib/varnikor/DB/KorDb.db",
                          "/lib/varnikor/DB/UserDb.db", "/lib/varnikor/HTML/template.htm",
                          "/share/applications/varnikor.desktop", "/share/icons/hicolor/scalable/apps/varnikor.svg"})
        EXPECT_TRUE(QFileInfo::exists(prefix.path() + QString::fromLatin1(f))) << f;
    // Taken after the installation and before the first start, so the comparison at the end covers
    // the program's whole run and the note saved afterwards.
    const QStringList before = snapshot(prefix.path());

    // A user with an empty home starts the installed program.
    QProcess program;
    program.setProgram(prefix.path() + QStringLiteral("/bin/varnikor"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inherited values of these would lead the program to folders other than those under the
    // temporary HOME.
    for (const char *v : {"VARNIKOR_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // The process id keeps the name apart from that of another test process running at the same
    // time.
    env.insert(QStringLiteral("VARNIKOR_INSTANCE_NAME"), QStringLiteral("varnikor-install-%1").arg(QCoreApplication::applicationPid()));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString data = home.path() + QStringLiteral("/.local/share/varnikor");
    QElapsedTimer t;
    t.start();
    // waitForFinished(100) is the pause between two looks at the disk, and the loop also ends if
    // the program exits early. Nothing is asserted on leaving it: a file still absent after 60
    // seconds is reported by the existence checks further down.
    while (program.state() == QProcess::Running && !QFileInfo::exists(data + QStringLiteral("/DB/UserDb.db")) && t.elapsed() < 60000)
        program.waitForFinished(100);
    // It keeps running: the start-up went through.
    EXPECT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();
    // A polite request first, then a forced end after 10 seconds: the program should be gone
    // before its database is opened here and the prefix is compared.
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    EXPECT_FALSE(QString::fromUtf8(program.readAllStandardError()).contains(QStringLiteral("Критична")));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/DB/KorDb.db")));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/DB/UserDb.db")));

    // A note saved by that user lands in the user's own database.
    {
        // The test process now takes the place of that user. Both variables are set before
        // Release() and GetOptions(), and the second Release() runs while they still hold, ahead
        // of the read through a connection of its own.
        ScopedEnv noHome("VARNIKOR_HOME", QString());
        ScopedEnv xdg("XDG_DATA_HOME", home.path() + QStringLiteral("/.local/share"));
        ModStaticOptions::Release();
        cDB *user = ModStaticOptions::GetOptions().UserDB();
        ASSERT_NE(user, nullptr);
        EXPECT_TRUE(user->ExecNonQuery(QStringLiteral("INSERT INTO dn(dvi, nt, tp) VALUES(12, 'Бележка на потребителя', 'V')"), false));
        ModStaticOptions::Release();
    }
    cDB check;
    check.OpenDB(data + QStringLiteral("/DB/UserDb.db"));
    EXPECT_EQ(check.GetSingleValue(QStringLiteral("SELECT nt FROM dn WHERE dvi=12"), QString(), false).toString(),
              QStringLiteral("Бележка на потребителя"));
    check.CloseDB();

    EXPECT_EQ(snapshot(prefix.path()), before) << "nothing is written under the prefix";
}
