// The user's data folder: where it is, what the first start copies into it, and what a
// newer shipped library or user database brings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/DataFolder.h"
#include "core/Decl.h"
#include "tests/common/QStringPrint.h"
#include "core/cDB.h"

namespace {

// Sets or removes an environment variable for the life of the object.
class EnvVar {
public:
    // The old state is read in the initializer list, before the body changes the variable.
    EnvVar(const char *name, const QString &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qEnvironmentVariable(name))
    {
        // A null string means "remove the variable". An empty string that is not null would set it
        // to an empty value, which is a different state.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvVar()
    {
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

QString shippedDb(const char *name)
{
    // VARNIKOR_APP_DIR must be a string literal, since the compiler joins it with the text after
    // it.
    return QStringLiteral(VARNIKOR_APP_DIR "/DB/") + QString::fromLatin1(name);
}

// A program folder with the built databases, and an empty data folder.
struct Folders {
    // The tests change both the program's databases and the user's, so they work on copies and the
    // built files stay as they are.
    Folders()
    {
        QDir().mkpath(program.path() + QStringLiteral("/DB"));
        QFile::copy(shippedDb("KorDb.db"), program.path() + QStringLiteral("/DB/KorDb.db"));
        QFile::copy(shippedDb("UserDb.db"), program.path() + QStringLiteral("/DB/UserDb.db"));
        // QFile::copy carries over the permissions of the source. If the built files are read-only
        // the copies would be too, and the tests that insert into the shipped databases would
        // fail.
        for (const char *f : {"/DB/KorDb.db", "/DB/UserDb.db"})
            QFile(program.path() + QString::fromLatin1(f)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The "varnikor" folder is not made here. DataFolder::prepare has to create it, as on a real
    // first start.
    QString data() const { return dataDir.path() + QStringLiteral("/varnikor"); }
    QTemporaryDir program;
    QTemporaryDir dataDir;
};

// Returns false both when the file does not open and when the statement fails, so the callers can
// assert on one value.
bool exec(const QString &file, const QString &sql)
{
    cDB db;
    db.OpenDB(file);
    return db.DB_Handle != 0 && db.ExecNonQuery(sql, false);
}

QString single(const QString &file, const QString &sql)
{
    cDB db;
    db.OpenDB(file);
    return db.GetSingleValue(sql, QString(), false).toString();
}

} // namespace

TEST(DataFolder, IsTheProgramFolderWhenPortableElseTheUsersDataFolder)
{
    QTemporaryDir xdg;
    {
        // The inner block ends this setting before the next case begins. With VARNIKOR_HOME set,
        // the data folder is that folder itself, with no "/varnikor" added.
        EnvVar home("VARNIKOR_HOME", QStringLiteral("/opt/portable-varnikor"));
        EXPECT_TRUE(DataFolder::isPortable());
        EXPECT_EQ(DataFolder::root(), QStringLiteral("/opt/portable-varnikor"));
        EXPECT_EQ(DataFolder::path(QStringLiteral("DB\\UserDb.db")), QStringLiteral("/opt/portable-varnikor/DB/UserDb.db"));
    }
    // Held until the end of the test, so a value from the surroundings cannot turn the later cases
    // into the portable one.
    EnvVar home("VARNIKOR_HOME", QString());
    {
        EnvVar data("XDG_DATA_HOME", xdg.path());
        EXPECT_FALSE(DataFolder::isPortable());
        EXPECT_EQ(DataFolder::root(), xdg.path() + QStringLiteral("/varnikor"));
        // A leading slash in the argument does not make the path absolute or double the separator.
        EXPECT_EQ(DataFolder::path(QStringLiteral("/temp")), xdg.path() + QStringLiteral("/varnikor/temp"));
    }
    EnvVar relative("XDG_DATA_HOME", QStringLiteral("relative/data"));
    EXPECT_EQ(DataFolder::root(), QDir::homePath() + QStringLiteral("/.local/share/varnikor")) << "a relative XDG path is ignored";
}

TEST(DataFolder, FirstStartCopiesTheShippedDatabasesAndLaterStartsKeepTheUsersData)
{
    Folders f;
    DataFolder::Prepared p = DataFolder::prepare(f.program.path(), f.data());
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    EXPECT_TRUE(p.notice.isEmpty());
    const QString user = f.data() + QStringLiteral("/DB/UserDb.db");
    ASSERT_TRUE(QFileInfo::exists(f.data() + QStringLiteral("/DB/KorDb.db")));
    ASSERT_TRUE(QFileInfo::exists(user));

    // The user's own data survive the next start.
    ASSERT_TRUE(exec(user, QStringLiteral("INSERT INTO dn(dvi, nt, tp) VALUES(7, 'бележка', 'V')")));
    // This key is in the shipped database as well, so copying that file again, or overwriting its
    // texts, would show up as a changed value.
    ASSERT_TRUE(exec(user, QStringLiteral("UPDATE Settings SET Value='Моят текст' WHERE Key='TXT_OK'")));
    p = DataFolder::prepare(f.program.path(), f.data());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(single(user, QStringLiteral("SELECT nt FROM dn WHERE dvi=7")), QStringLiteral("бележка"));
    EXPECT_EQ(single(user, QStringLiteral("SELECT Value FROM Settings WHERE Key='TXT_OK'")), QStringLiteral("Моят текст"));
    // Nothing was written into the program folder.
    EXPECT_EQ(QDir(f.program.path() + QStringLiteral("/DB")).entryList(QDir::Files).size(), 2);
}

TEST(DataFolder, ANewerShippedLibraryReplacesTheCopyWhichIsKept)
{
    Folders f;
    ASSERT_TRUE(DataFolder::prepare(f.program.path(), f.data()).ok);
    const QString mine = f.data() + QStringLiteral("/DB/KorDb.db");
    const QString theirs = f.program.path() + QStringLiteral("/DB/KorDb.db");
    // The highest id in table us tells which library is newer. With a highest id of 100, the
    // user's copy is first raised to 101, so the shipped 100 is older. The shipped file is then
    // raised to 105 and has to replace the copy.
    const QString newest = single(theirs, QStringLiteral("SELECT max(id) FROM us"));

    // An older shipped library changes nothing.
    ASSERT_TRUE(exec(mine, QStringLiteral("INSERT INTO us(id, uti, cdt, adt, tp) VALUES(%1, 1, '', '', '1')").arg(newest.toLongLong() + 1)));
    DataFolder::Prepared p = DataFolder::prepare(f.program.path(), f.data());
    EXPECT_TRUE(p.notice.isEmpty());
    // Still the row added above, so the older shipped file was not copied over it.
    EXPECT_EQ(single(mine, QStringLiteral("SELECT max(id) FROM us")).toLongLong(), newest.toLongLong() + 1);

    // A newer one replaces it; the old copy stays beside it and the user is told where.
    ASSERT_TRUE(exec(theirs, QStringLiteral("INSERT INTO us(id, uti, cdt, adt, tp) VALUES(%1, 1, '', '', '1')").arg(newest.toLongLong() + 5)));
    p = DataFolder::prepare(f.program.path(), f.data());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(single(mine, QStringLiteral("SELECT max(id) FROM us")).toLongLong(), newest.toLongLong() + 5);
    // The pattern needs a dot after "KorDb.db", so the live library itself is not matched and only
    // the copy set aside is counted.
    const QStringList kept = QDir(f.data() + QStringLiteral("/DB")).entryList({QStringLiteral("KorDb.db.*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(p.notice.contains(kept.first())) << p.notice.toStdString();
    // The kept file must be the one the user had, with its extra row, and not a second copy of the
    // shipped one.
    EXPECT_EQ(single(f.data() + QStringLiteral("/DB/") + kept.first(), QStringLiteral("SELECT max(id) FROM us")).toLongLong(),
              newest.toLongLong() + 1);
}

TEST(DataFolder, TextsOfANewerUserDatabaseAreAddedWithoutChangingTheUsers)
{
    Folders f;
    ASSERT_TRUE(DataFolder::prepare(f.program.path(), f.data()).ok);
    const QString user = f.data() + QStringLiteral("/DB/UserDb.db");
    ASSERT_TRUE(exec(user, QStringLiteral("UPDATE Settings SET Value='Моят' WHERE Key='TXT_OK'")));
    // The new text goes into the program's database after the user's copy was made, which stands
    // for an update of the program.
    ASSERT_TRUE(exec(f.program.path() + QStringLiteral("/DB/UserDb.db"),
                     QStringLiteral("INSERT INTO Settings(Key, Value) VALUES('TXT_NEW_ONE', 'Нов текст')")));
    // The merge goes key by key: a key the user lacks is added, while one already there keeps the
    // user's value even though the shipped value differs.
    ASSERT_TRUE(DataFolder::prepare(f.program.path(), f.data()).ok);
    EXPECT_EQ(single(user, QStringLiteral("SELECT Value FROM Settings WHERE Key='TXT_NEW_ONE'")), QStringLiteral("Нов текст"));
    EXPECT_EQ(single(user, QStringLiteral("SELECT Value FROM Settings WHERE Key='TXT_OK'")), QStringLiteral("Моят"));
}

TEST(DataFolder, AFolderThatCannotBeMadeIsAClearMessage)
{
    Folders f;
    QTemporaryDir tmp;
    // A plain file stands where a parent folder is needed, so the folder cannot be made even by a
    // process that ignores permission bits.
    const QString blocker = tmp.path() + QStringLiteral("/file");
    QFile b(blocker);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    const DataFolder::Prepared p = DataFolder::prepare(f.program.path(), blocker + QStringLiteral("/varnikor"));
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.error.contains(QStringLiteral("не може да бъде създадена"))) << p.error.toStdString();
    // The message must name the path, so that the user can see which folder is meant.
    EXPECT_TRUE(p.error.contains(blocker)) << p.error.toStdString();
}
