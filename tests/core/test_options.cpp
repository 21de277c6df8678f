// The options object over a temporary copy of the shipped user database.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "core/Clock.h"
#include "tests/common/TestHome.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "core/mdCrypting.h"

namespace {

// A program folder with the shipped databases and a fresh options object.
struct OptionsHome {
    // The member is built before the constructor's body runs and destroyed after the destructor's
    // body. So the temporary folder exists before the options object is dropped and made anew, and
    // it outlasts the Release at the end.
    TestHome home{TestHome::Demo};
    OptionsHome() { ModStaticOptions::Release(); }
    // Runs also when an ASSERT leaves the test early. The clock's day and interval scale are set
    // through static calls and would otherwise carry over into the next test.
    ~OptionsHome()
    {
        ModStaticOptions::Release();
        Clock::setToday(QDate());
        Clock::setIntervalScale(1);
    }
    // Asks for the object at each use instead of keeping a reference, because a test may call
    // Release halfway and go on with the object made after it.
    clsOptions &o() { return ModStaticOptions::GetOptions(); }
    // Counts the rows of a key, to tell an update from a second insert, which reading the value
    // alone would not show. The user database must be open, as UserDB() is null when its file is
    // missing. SqlLiteral lets keys with apostrophes through.
    int rowsOf(const QString &key)
    {
        return o().UserDB()->GetSingleValue(QStringLiteral("SELECT count(*) FROM Settings WHERE Key=") + SqlLiteral(key), 0, false)
            .toInt();
    }
};

// Takes the keys from the SQL source and not from the database, so that the list is independent of
// what the tests then read. Keys listed twice stay twice in the result. EXPECT_TRUE is used
// because ASSERT_TRUE cannot return from a function that gives a value; if the file does not open,
// the list is empty.
QStringList shippedTextKeys()
{
    QStringList keys;
    QFile f(QStringLiteral(VARNIKOR_SOURCE_DIR "/data/user/10_texts.sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString sql = QString::fromUtf8(f.readAll());
    // The capture leaves out the quotes: VALUES('TXT_OK' gives TXT_OK.
    QRegularExpression re(QStringLiteral("VALUES\\('(TXT_[A-Za-z0-9_]+)'"));
    for (auto it = re.globalMatch(sql); it.hasNext();)
        keys << it.next().captured(1);
    return keys;
}

} // namespace

TEST(Options, SameObjectAndLazyDatabases)
{
    OptionsHome h;
    EXPECT_EQ(&ModStaticOptions::GetOptions(), &h.o());
    cDB *user = h.o().UserDB();
    ASSERT_NE(user, nullptr);
    EXPECT_NE(user->DB_Handle, 0);
    // The same pointer at the second call shows that the database is opened once and then kept.
    EXPECT_EQ(h.o().UserDB(), user);
    cDB *main = h.o().DB();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->DB_Handle, 0);
    EXPECT_EQ(h.o().DB(), main);
}

TEST(Options, MissingMainDatabaseIsNotCreated)
{
    OptionsHome h;
    // The databases open at first use, so removing the file after OptionsHome is built but before
    // DB() is early enough.
    QFile::remove(h.home.mainDb());
    cDB *db = h.o().DB();
    // A main database that did not open is still an object, with a handle of 0, while UserDB()
    // gives null for a missing file. Callers need a different check for each.
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->DB_Handle, 0);
    EXPECT_FALSE(QFileInfo::exists(h.home.mainDb()));
    EXPECT_TRUE(h.o().DBOpenError().contains(QStringLiteral("KorDb.db")));
    // Not retried, and still no file.
    h.o().DB();
    EXPECT_FALSE(QFileInfo::exists(h.home.mainDb()));
}

TEST(Options, MissingUserDatabaseReadsEmptyAndDropsWrites)
{
    OptionsHome h;
    QFile::remove(h.home.userDb());
    EXPECT_EQ(h.o().UserDB(), nullptr);
    // QString's == takes a null and an empty string as equal, so the test does not settle which of
    // the two comes back.
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("TXT_OK")), QString(""));
    EXPECT_FALSE(h.o().setDBProperty(QStringLiteral("X"), QStringLiteral("1")));
    // The call has no result to check. It must get through without a database and, as the next
    // line shows, must not make one.
    h.o().InsertOpenedDocumentInDB(1, QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(h.home.userDb()));
}

TEST(Options, DamagedUserDatabaseReadsEmpty)
{
    OptionsHome h;
    {
        // The inner block closes the file, so the damaged contents are on disk before the options
        // object first opens it.
        QFile f(h.home.userDb());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // These bytes do not start with SQLite's file header, so the engine refuses the file as
        // not being a database.
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray before = testing_home::readText(h.home.userDb()).toUtf8();
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("TXT_OK")), QString(""));
    // The result is left aside. What counts is that the file is the same byte for byte afterwards,
    // neither repaired nor replaced.
    h.o().setDBProperty(QStringLiteral("X"), QStringLiteral("1"));
    EXPECT_EQ(testing_home::readText(h.home.userDb()).toUtf8(), before);
}

TEST(Options, DefaultsAddedOnceAndNeverChanged)
{
    OptionsHome h;
    // A user database without FontSize and with a changed FontName.
    {
        // The options object has not opened the file yet, so this connection changes it before the
        // defaults are looked at.
        cDB db;
        db.OpenDB(h.home.userDb());
        ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("DELETE FROM Settings WHERE Key='FontSize'"), false));
        ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("UPDATE Settings SET Value='Arial' WHERE Key='FontName'"), false));
    }
    // The deleted row is back with its default 8, while the existing FontName keeps Arial: a
    // default fills a gap and does not overwrite.
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("FontSize")), QStringLiteral("8"));
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("FontName")), QStringLiteral("Arial"));
    // One row for a key means that its default is neither missing nor added beside an existing
    // row.
    for (const auto &[key, value] : clsOptions::DefaultSettings())
        EXPECT_EQ(h.rowsOf(key), 1) << key.toStdString();
    // The next start finds every row and adds nothing.
    h.o().setDBProperty(QStringLiteral("FontSize"), QStringLiteral("10"));
    // Dropping the object makes the next o() go through the start again, defaults included. The 10
    // written above must survive it.
    ModStaticOptions::Release();
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("FontSize")), QStringLiteral("10"));
    EXPECT_EQ(h.rowsOf(QStringLiteral("FontSize")), 1);
}

TEST(Options, ShippedDefaultsMatchTheCode)
{
    OptionsHome h;
    cDB db;
    // Opens the database in the program folder through a plain cDB. The options object would add
    // missing defaults by itself and so hide a row that was not shipped.
    db.OpenDB(QStringLiteral(VARNIKOR_APP_DIR "/DB/UserDb.db"));
    for (const auto &[key, value] : clsOptions::DefaultSettings())
        EXPECT_EQ(db.GetSingleValue(QStringLiteral("SELECT Value FROM Settings WHERE Key=") + SqlLiteral(key), QString(), false)
                      .toString(),
                  value)
            << key.toStdString();
}

TEST(Options, ReadWriteRoundTrip)
{
    OptionsHome h;
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("NoSuchKey")), QString(""));
    // The apostrophes check the quoting of both key and value. Pasted unquoted into a WHERE, the
    // third key would turn the condition into one that is true for every row. The empty value must
    // also be found again as a row when it is written over.
    const struct {
        const char *key;
        const char *value;
    } cases[] = {
        {"OPT_Abr_TOP", "1234"},
        {"O'Brien's key", "it's a 'quoted' value"},
        {"x' OR '1'='1", "'; DROP TABLE Settings; --"},
        {"OPT_EMPTY", ""},
        {"OPT_Cyr", "Път до папката: /дом/документи"},
    };
    for (const auto &c : cases) {
        const QString key = QString::fromUtf8(c.key), value = QString::fromUtf8(c.value);
        h.o().setDBProperty(key, value);
        EXPECT_EQ(h.o().DBProperty(key), value) << c.key;
        // The second write must find the row of the first: "1234" becomes "12342" and the row
        // count stays 1.
        h.o().setDBProperty(key, value + QStringLiteral("2"));
        EXPECT_EQ(h.o().DBProperty(key), value + QStringLiteral("2")) << c.key;
        EXPECT_EQ(h.rowsOf(key), 1) << c.key;
    }
    // The injection attempt changed nothing else.
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("TXT_OK")), QStringLiteral("ОК"));
}

TEST(Options, FailedSettingWriteIsReportedOnce)
{
    OptionsHome h;
    Clock::setIntervalScale(0);   // the lock is held throughout: no wait for it
    // Makes sure that the row exists, so that the later write to this key is an UPDATE.
    // OPT_New_Key has no row and takes the INSERT path.
    ASSERT_TRUE(h.o().setDBProperty(QStringLiteral("OPT_Abr_TOP"), QStringLiteral("100")));
    QStringList told;
    // The notice is set on ModStaticOptions and not on the object, and it refers to the local
    // list. It has to be taken off at the end of the test, before that list is gone.
    ModStaticOptions::SetWriteFailureNotice([&told](const QString &key, const QString &) { told << key; });
    QList<QPair<QString, QString>> raised;
    // The signal and the notice are counted apart because they follow different rules: DBError
    // comes with both failed writes below, the notice with the first only.
    QObject::connect(&h.o(), &clsOptions::DBError,
                     [&raised](const QString &sql, const QString &why) { raised.append({sql, why}); });

    // Another program is writing to the user database: an update and an insert both fail.
    cDB other;
    other.OpenDB(h.home.userDb());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without having to change anything. Writes
    // from another connection then fail as "locked" until the ROLLBACK.
    ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("BEGIN IMMEDIATE"), false)) << other.LastDBError().toStdString();
    EXPECT_FALSE(h.o().setDBProperty(QStringLiteral("OPT_Abr_TOP"), QStringLiteral("200")));
    ASSERT_EQ(raised.size(), 1);
    EXPECT_TRUE(raised[0].first.startsWith(QStringLiteral("UPDATE Settings"))) << raised[0].first.toStdString();
    EXPECT_TRUE(raised[0].second.contains(QStringLiteral("locked"))) << raised[0].second.toStdString();
    EXPECT_FALSE(h.o().setDBProperty(QStringLiteral("OPT_New_Key"), QStringLiteral("1")));
    EXPECT_EQ(raised.size(), 2);
    // The user hears of the first failure only, while the database stays locked.
    EXPECT_EQ(told, QStringList{QStringLiteral("OPT_Abr_TOP")});

    ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("ROLLBACK"), false));
    // Neither failed write left a trace: the old 100 is still there and the new key has no row.
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("OPT_Abr_TOP")), QStringLiteral("100"));
    EXPECT_EQ(h.rowsOf(QStringLiteral("OPT_New_Key")), 0);
    // This success is what makes the next failure count as a first one again.
    EXPECT_TRUE(h.o().setDBProperty(QStringLiteral("OPT_Abr_TOP"), QStringLiteral("300")));
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("OPT_Abr_TOP")), QStringLiteral("300"));
    // After a write that succeeded, a new failure is told again.
    ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("BEGIN IMMEDIATE"), false));
    EXPECT_FALSE(h.o().setDBProperty(QStringLiteral("OPT_Abr_LEFT"), QStringLiteral("5")));
    // The list now holds two keys, OPT_Abr_TOP from the first lock and OPT_Abr_LEFT from the
    // second.
    EXPECT_EQ(told.size(), 2);
    ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("ROLLBACK"), false));
    ModStaticOptions::SetWriteFailureNotice(nullptr);
}

TEST(Options, BothConnectionsWaitForALockHeldForAMoment)
{
    OptionsHome h;
    // Both connections are opened before the lock is taken, so the cases below test the wait while
    // a connection is used and not while it is opened.
    ASSERT_NE(h.o().DB()->DB_Handle, 0);
    ASSERT_TRUE(h.o().UserDBReadable());
    // Pairs the file to lock with an action that needs it and returns whether it got through. The
    // read passes an invalid QVariant as its fallback, so isValid() is true only when the query
    // itself gave a value.
    const struct {
        QString file;
        std::function<bool()> use;
    } cases[] = {
        {h.home.userDb(), [&] { return h.o().setDBProperty(QStringLiteral("OPT_Abr_TOP"), QStringLiteral("7")); }},
        {h.home.mainDb(),
         [&] { return h.o().DB()->GetSingleValue(QStringLiteral("SELECT count(*) FROM dv"), QVariant(), false).isValid(); }},
    };
    for (const auto &c : cases) {
        // Another program holds the whole file for a fifth of a second.
        std::promise<bool> locked;
        // The lock is held by a second thread because the main thread is meanwhile blocked inside
        // use(). With one thread nobody would reach the ROLLBACK.
        std::thread holder([&] {
            cDB other;
            other.OpenDB(c.file);
            // EXCLUSIVE, and not IMMEDIATE as above, because the case of the main database only
            // reads, and a mere write lock would let a read pass.
            const bool ok = other.ExecNonQuery(QStringLiteral("BEGIN EXCLUSIVE"), false);
            // Set after the attempt, so that the main thread starts only once the lock is held. It
            // is set on failure too, as get() would otherwise wait without end.
            locked.set_value(ok);
            if (ok) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                other.ExecNonQuery(QStringLiteral("ROLLBACK"), false);
            }
        });
        const bool holding = locked.get_future().get();
        // EXPECT and not ASSERT: an early return would destroy a thread that has not been joined,
        // and that ends the whole process. If the lock was not obtained, use() is not run and the
        // case fails.
        EXPECT_TRUE(holding && c.use()) << c.file.toStdString();
        holder.join();
    }
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("OPT_Abr_TOP")), QStringLiteral("7"));
}

TEST(Options, WriteOverNullOrEmptyValueUpdatesTheRow)
{
    OptionsHome h;
    // A NULL and an empty value both read as "", just like a missing row. A write that judged by
    // the value read would insert a second row here, so the row count is checked as well as the
    // value.
    ASSERT_TRUE(h.o().UserDB()->ExecNonQuery(QStringLiteral("INSERT INTO Settings(Key,Value) VALUES('OPT_N', NULL)"), false));
    ASSERT_TRUE(h.o().UserDB()->ExecNonQuery(QStringLiteral("INSERT INTO Settings(Key,Value) VALUES('OPT_E', '')"), false));
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("OPT_N")), QString(""));
    for (const char *k : {"OPT_N", "OPT_E"}) {
        const QString key = QString::fromLatin1(k);
        h.o().setDBProperty(key, QStringLiteral("5"));
        EXPECT_EQ(h.o().DBProperty(key), QStringLiteral("5")) << k;
        EXPECT_EQ(h.rowsOf(key), 1) << k;
    }
}

TEST(Options, EveryReadQueriesAgain)
{
    OptionsHome h;
    h.o().setDBProperty(QStringLiteral("OPT_R"), QStringLiteral("a"));
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("OPT_R")), QStringLiteral("a"));
    // Changes the row directly, past setDBProperty, so a value remembered from the earlier write
    // or read would show up as the old "a".
    ASSERT_TRUE(h.o().UserDB()->ExecNonQuery(QStringLiteral("UPDATE Settings SET Value='b' WHERE Key='OPT_R'"), false));
    EXPECT_EQ(h.o().DBProperty(QStringLiteral("OPT_R")), QStringLiteral("b"));
}

TEST(Options, OpenedDocumentsKeepOneRowPerDocumentAndType)
{
    OptionsHome h;
    cDB *db = h.o().UserDB();
    ASSERT_NE(db, nullptr);
    // The condition goes into the SQL as it stands, so the calls have to quote their own text
    // values.
    auto rows = [&](const char *where) {
        return db->GetSingleValue(QStringLiteral("SELECT count(*) FROM od WHERE ") + QString::fromLatin1(where), 0, false).toInt();
    };
    auto dayOf = [&](const char *where) {
        return db->GetSingleValue(QStringLiteral("SELECT dt FROM od WHERE ") + QString::fromLatin1(where), QString(), false)
            .toString();
    };
    Clock::setToday(QDate(2005, 8, 23));
    h.o().InsertOpenedDocumentInDB(12, QStringLiteral("1"));
    h.o().InsertOpenedDocumentInDB(12, QStringLiteral("3"));
    EXPECT_EQ(rows("dvi=12"), 2);
    // The day is stored in encoded form, so the expected day goes through EncodeDate as well.
    EXPECT_EQ(dayOf("dvi=12 AND tp='1'"), mdCrypting::EncodeDate(QStringLiteral("2005-08-23")));
    Clock::setToday(QDate(2005, 8, 24));
    // The same document and type on a later day moves the day of the existing row from the 23rd to
    // the 24th. The row of type 3 keeps the 23rd, so the match is on both columns.
    h.o().InsertOpenedDocumentInDB(12, QStringLiteral("1"));
    EXPECT_EQ(rows("dvi=12 AND tp='1'"), 1);
    EXPECT_EQ(dayOf("dvi=12 AND tp='1'"), mdCrypting::EncodeDate(QStringLiteral("2005-08-24")));
    EXPECT_EQ(dayOf("dvi=12 AND tp='3'"), mdCrypting::EncodeDate(QStringLiteral("2005-08-23")));
    // A type with an apostrophe is a literal, not SQL.
    h.o().InsertOpenedDocumentInDB(7, QStringLiteral("x'y"));
    h.o().InsertOpenedDocumentInDB(7, QStringLiteral("x'y"));
    // In an SQL literal a doubled apostrophe stands for one, so x''y finds the type x'y. Two calls
    // left one row, so the quoting holds for finding the row as well as for adding it.
    EXPECT_EQ(rows("dvi=7 AND tp='x''y'"), 1);
}

TEST(Texts, ShippedTextsAreCompleteAndNotEmpty)
{
    OptionsHome h;
    const QStringList keys = shippedTextKeys();
    // The set drops repeated keys, so it is smaller than the list as soon as one key is listed
    // twice.
    const QSet<QString> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size()) << "a key is listed twice";
    for (const QString &k : keys)
        EXPECT_FALSE(h.o().DBProperty(k).trimmed().isEmpty()) << k.toStdString();
}

TEST(Texts, EveryKeyTheCodeReadsIsShipped)
{
    OptionsHome h;
    // Every "TXT_..." literal in the sources of the program.
    QSet<QString> used;
    // Matches a key only when it fills the whole literal. A key put together from pieces at run
    // time is not found and so not checked.
    QRegularExpression re(QStringLiteral("\"(TXT_[A-Za-z0-9_]+)\""));
    // A new source folder has to be added to this list, or the keys read in it go unchecked.
    // Subfolders of the listed ones are covered.
    for (const char *dir : {"core", "platform", "shell", "viewer", "navigation", "references", "search", "dates", "updates"}) {
        QDirIterator it(QStringLiteral(VARNIKOR_SOURCE_DIR "/") + QString::fromLatin1(dir), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString text = testing_home::readText(it.next());
            for (auto m = re.globalMatch(text); m.hasNext();)
                used.insert(m.next().captured(1));
        }
    }
    // With a wrong source path nothing would be found and the loop below would pass without
    // checking anything.
    EXPECT_FALSE(used.isEmpty());
    for (const QString &k : used)
        EXPECT_FALSE(h.o().DBProperty(k).isEmpty()) << k.toStdString() << " is read by the code but not shipped";
}

TEST(Texts, AFileLockedByAnotherProgramStillGivesTheTexts)
{
    OptionsHome h;
    Clock::setIntervalScale(0);   // the lock is held throughout: no wait for it
    const QString key = QStringLiteral("TXT_REMARKS_READ_ERROR");
    // Read once before the lock is taken, to have the text that must still come back while the
    // file cannot be read.
    const QString shipped = Texts::Get(key);
    ASSERT_FALSE(shipped.isEmpty());
    cDB other;
    other.OpenDB(h.home.userDb());
    // EXCLUSIVE is needed to keep out readers too; under a write lock alone the text could still
    // be read from the file.
    ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("BEGIN EXCLUSIVE"), false));
    EXPECT_TRUE(h.o().DBProperty(key).isEmpty());   // the file cannot be read now
    EXPECT_EQ(Texts::Get(key), shipped);
    other.ExecNonQuery(QStringLiteral("ROLLBACK"), false);
    // Read again once it can be: a changed text shows.
    ASSERT_TRUE(h.o().UserDB()->ExecNonQuery(QStringLiteral("UPDATE Settings SET Value='нов' WHERE Key='TXT_REMARKS_READ_ERROR'"), false));
    // The text given while the file was locked does not stay in place of the file's own once that
    // can be read.
    EXPECT_EQ(Texts::Get(key), QStringLiteral("нов"));
}

// The last two columns are the results of Replace and ReplaceFirst, which differ only if the
// placeholder occurs more than once: "%1 и %1" with 7 gives "7 и 7" and "7 и %1". Ignoring case,
// "%dv" matches "%DV" but leaves "%Date" alone. A text without the placeholder comes back
// unchanged.
TEST(Texts, PlaceholdersIgnoreLetterCase)
{
    const struct {
        const char *text, *ph, *value, *all, *first;
    } cases[] = {
        {"Намерени: %1", "%1", "5", "Намерени: 5", "Намерени: 5"},
        {"%1 и %1", "%1", "7", "7 и 7", "7 и %1"},
        {"бр. %DV от %Date г.", "%dv", "68", "бр. 68 от %Date г.", "бр. 68 от %Date г."},
        {"%S и %s", "%s", "x", "x и x", "x и %s"},
        {"без", "%s", "x", "без", "без"},
        {"%s", "%s", "%s%s", "%s%s", "%s%s"},   // the value is not searched again
    };
    for (const auto &c : cases) {
        const QString t = QString::fromUtf8(c.text), p = QString::fromUtf8(c.ph), v = QString::fromUtf8(c.value);
        EXPECT_EQ(Texts::Replace(t, p, v), QString::fromUtf8(c.all)) << c.text;
        EXPECT_EQ(Texts::ReplaceFirst(t, p, v), QString::fromUtf8(c.first)) << c.text;
    }
}
