// The shipped demo library keeps the rules of the main database and holds what every
// feature needs; the rule checker that guards the data build finds each broken rule.
#include <gtest/gtest.h>

#include "data/tools/DbInvariants.h"
#include "tests/common/TestHome.h"
#include "core/cDB.h"
#include "core/cRecordSet.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Opens the shipped demo library and tests it in two ways: through the rule checker, and through
// counts that show there is enough material for the features. The checker itself is then tested,
// first its decoders for stored files and date keys, then its messages, by breaking one copy of
// the library per case. Many expectations rest on fixed row ids and texts of the demo data, so a
// change to the demo sources can need a change here.
QString demoPath() { return QStringLiteral(VARNIKOR_APP_DIR "/DB/KorDb.db"); }

QString joined(const QStringList &l) { return l.join(QLatin1Char('\n')); }

qint64 count(cDB &db, const QString &sql) { return db.GetSingleValue(sql, -1, false).toLongLong(); }

} // namespace

TEST(DemoLibrary, KeepsEveryRuleAndFillsEveryTable)
{
    DbInvariants::Options o;
    // With this option an empty table is a problem too; without it the checker accepts one, as the
    // last test shows.
    o.requireRows = true;
    const QStringList problems = DbInvariants::Check(demoPath(), o);
    EXPECT_TRUE(problems.isEmpty()) << joined(problems).toStdString();
}

TEST(DemoLibrary, HoldsWhatEveryFeatureNeeds)
{
    cDB db;
    db.OpenDB(demoPath());
    // Stops here when the file did not open, so that the counts below do not fail one by one for
    // the same reason.
    ASSERT_NE(db.DB_Handle, 0);
    // Acts with two to four versions, one of them repealed.
    EXPECT_GE(count(db, "SELECT count(*) FROM dt WHERE tp='1'"), 5);
    // The inner query lists the acts that have fewer than two or more than four versions, and
    // there must be none. An act without a dv row forms no group and is not seen here.
    EXPECT_EQ(count(db, "SELECT count(*) FROM (SELECT dti, count(*) AS n FROM dv GROUP BY dti HAVING n<2 OR n>4)"), 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM (SELECT dti, count(*) AS n FROM dv GROUP BY dti HAVING n=4)"), 1);
    // The join goes through lvi, so the version with state 5 must be the current one of its
    // document, not an earlier one.
    EXPECT_GE(count(db, "SELECT count(*) FROM dt JOIN dv ON dv.id=dt.lvi WHERE dv.st='5'"), 1);
    // Every header layout of single documents, a stored form and pictures.
    for (const char *tp : {"3", "4", "5", "8", "10", "2", "7"})
        EXPECT_GE(count(db, QStringLiteral("SELECT count(*) FROM dt WHERE tp='%1'").arg(QLatin1String(tp))), 1) << tp;
    EXPECT_GE(count(db, "SELECT count(*) FROM bf WHERE tp='i'"), 2);
    // Unchanged elements shared between versions, inserts and left-out elements.
    EXPECT_GE(count(db, "SELECT count(*) FROM (SELECT eid FROM ds1 GROUP BY eid HAVING count(*)>1)"), 10);
    EXPECT_GE(count(db, "SELECT count(*) FROM de4 WHERE tp='10'"), 2);
    EXPECT_GE(count(db, "SELECT count(*) FROM de1 WHERE tp='i'"), 1);
    // Every act version starts with its title and a promulgation line.
    for (int n = 1; n <= 5; ++n) {
        // For each version the subquery takes the second row in structure order (OFFSET 1 skips
        // the title), which must be the promulgation line. One arg(n) replaces every %1, so the
        // structure table, the element table and the tid all belong to the same n.
        auto rs = db.ExecQuery(QStringLiteral("SELECT dv.id AS id, (SELECT ct FROM ds%1 JOIN de%1 ON de%1.id=eid "
                                              "WHERE dvi=dv.id ORDER BY ds%1.id LIMIT 1 OFFSET 1) AS p "
                                              "FROM dv JOIN dt ON dt.id=dv.dti WHERE dt.tid=%1").arg(n), false);
        ASSERT_TRUE(rs);
        for (const cDBRow &row : rs->Rows())
            EXPECT_TRUE(row["p"].trimmed().contains(QStringLiteral("Обн"))) << row["id"].toStdString();
    }
    // References from acts and from documents, to articles and to the start.
    EXPECT_GE(count(db, "SELECT count(*) FROM el WHERE dtr='top'"), 3);
    // For a document that is not an act, sei holds the document's lvi instead of an element id,
    // hence the join on lvi.
    EXPECT_GE(count(db, "SELECT count(*) FROM el JOIN dt ON dt.lvi=el.sei WHERE dt.tp<>'1'"), 10);
    EXPECT_GE(count(db, "SELECT count(*) FROM el WHERE irf='Y'"), 3);
    // Categories up to three levels under a tab, one default tab, one id past 16 bits.
    EXPECT_GE(count(db, "SELECT count(*) FROM cs a JOIN cs b ON b.id=a.pid JOIN cs c ON c.id=b.pid "
                        "JOIN cs d ON d.id=c.pid WHERE d.pid=0"), 1);
    EXPECT_EQ(count(db, "SELECT count(*) FROM cts WHERE ae='Y'"), 1);
    EXPECT_EQ(db.GetSingleValue("SELECT cs.nm FROM cts JOIN cs ON cs.id=rid WHERE ae='Y'", "", false).toString(),
              QStringLiteral("По тематика"));
    EXPECT_GE(count(db, "SELECT count(*) FROM cs WHERE id>32767"), 1);
    EXPECT_GT(count(db, "SELECT max(n) FROM (SELECT count(*) AS n FROM dc GROUP BY cid)"), 40);
    // Lookups: abbreviations, thirty terms, deadlines in every tab, issues over two years, updates.
    EXPECT_GE(count(db, "SELECT count(*) FROM dt WHERE tp='1' AND ar<>''"), 5);
    EXPECT_GE(count(db, "SELECT count(*) FROM dy"), 30);
    // The checker allows the tabs 1 to 4, so four distinct values mean that no tab is without a
    // deadline.
    EXPECT_EQ(count(db, "SELECT count(DISTINCT tp) FROM tc"), 4);
    EXPECT_GE(count(db, "SELECT count(DISTINCT substr(vtd,1,3)) FROM dv"), 2);
    EXPECT_GE(count(db, "SELECT count(*) FROM us"), 2);
}

// Looks up every [[...]] placeholder of the element texts; each must lead to exactly one row, so
// both a missing and a doubled target fail.
TEST(DemoLibrary, PlaceholdersNameWhatExists)
{
    cDB db;
    db.OpenDB(demoPath());
    ASSERT_NE(db.DB_Handle, 0);
    // Captures the file id and the file name: [[app_2_shema.gif]] gives 2 and shema.gif. The name
    // may itself hold underscores, as it runs up to the closing bracket.
    const QRegularExpression picture(QStringLiteral("\\[\\[app_(\\d+)_([^\\]]+)\\]\\]"));
    // The lookahead leaves out the app_ form, so no placeholder is counted both as a picture and
    // as an insert.
    const QRegularExpression insert(QStringLiteral("\\[\\[(?!app_)([^\\]]+)\\]\\]"));
    int pictures = 0, inserts = 0;
    for (int n = 1; n <= 5; ++n) {
        // Rows of type 10 are the inserts themselves and are not searched. The other percent signs
        // have no digit after them, so arg() leaves them to LIKE.
        auto rs = db.ExecQuery(QStringLiteral("SELECT id, dti, ct FROM de%1 WHERE ct LIKE '%[[%' AND tp<>'10'").arg(n), false);
        ASSERT_TRUE(rs);
        for (const cDBRow &row : rs->Rows()) {
            for (auto m = picture.globalMatch(row["ct"]); m.hasNext();) {
                const auto p = m.next();
                ++pictures;
                // Id, name and owning document must all agree, so a picture filed under another
                // document does not count. The three values are filled in one pass, and a name
                // that looks like a place marker is not replaced again.
                EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM bf WHERE id=%1 AND nm=%2 AND tid=%3 AND tp='i'")
                                        .arg(p.captured(1), SqlLiteral(p.captured(2)), row["dti"])),
                          1)
                    << p.captured(0).toStdString();
            }
            for (auto m = insert.globalMatch(row["ct"]); m.hasNext();) {
                const auto p = m.next();
                ++inserts;
                // The insert lies in the same element table as its placeholder: tid is the id of
                // the element that holds the placeholder, tt the text between the brackets.
                EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM de%1 WHERE tp='10' AND tid='%2' AND tt=%3")
                                        .arg(QString::number(n), row["id"], SqlLiteral(p.captured(1)))),
                          1)
                    << p.captured(0).toStdString();
            }
        }
    }
    // Without these lower bounds a library with no placeholders would pass, since the loops would
    // compare nothing.
    EXPECT_GE(pictures, 2);
    EXPECT_GE(inserts, 3);
}

TEST(DemoLibrary, StoredFormIsAFillablePdf)
{
    cDB db;
    db.OpenDB(demoPath());
    ASSERT_NE(db.DB_Handle, 0);
    const QString st = db.GetSingleValue("SELECT st FROM dt WHERE tp='7'", "", false).toString();
    // The st column of a form document holds the id of its bf row as text.
    const QString bd = db.GetSingleValue(QStringLiteral("SELECT bd FROM bf WHERE id=%1").arg(st.toInt()), "", false).toString();
    QByteArray bytes;
    // The file is stored as escaped text, so the PDF checks below make sense only on the decoded
    // bytes.
    ASSERT_TRUE(DbInvariants::DecodeBlob(bd, &bytes));
    EXPECT_TRUE(bytes.startsWith("%PDF-1."));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(bytes.contains("/AcroForm"));
    EXPECT_TRUE(bytes.contains("/FT /Tx"));
    // The length is given because "\0" alone would make an empty array, which every array
    // contains.
    EXPECT_TRUE(bytes.contains(QByteArray("\0", 1))) << "the form holds NUL bytes, stored as %0^";
}

TEST(BlobText, DecodesAndRejectsTextsNoWriterMakes)
{
    QByteArray b;
    // Traced: A, then %0^ as a NUL, B, then %% as one percent sign, then C, which makes five
    // bytes. The expected value needs its length, or it would end at the NUL.
    ASSERT_TRUE(DbInvariants::DecodeBlob(QStringLiteral("A%0^B%%C"), &b));
    EXPECT_EQ(b, QByteArray("A\0B%C", 5));
    // Ж is byte C6 in Windows-1251. Byte 98 has no character there and is carried as U+0098, so it
    // must come back as that byte.
    ASSERT_TRUE(DbInvariants::DecodeBlob(QString::fromUtf8("\xd0\x96\xc2\x98"), &b));   // Ж and U+0098
    EXPECT_EQ(b, QByteArray("\xc6\x98"));
    // "%%0^" reads back as "%" and NUL, which encode to "%%%0^": an ambiguous text.
    EXPECT_FALSE(DbInvariants::DecodeBlob(QStringLiteral("%%0^"), &b));
    // A percent sign at the end starts an escape that is never completed.
    EXPECT_FALSE(DbInvariants::DecodeBlob(QStringLiteral("50%"), &b));
    EXPECT_FALSE(DbInvariants::DecodeBlob(QString::fromUtf8("\xe3\x82\xa2"), &b));   // no Windows-1251 byte
}

TEST(DateKey, AcceptsOnlyRealDays)
{
    const auto key = [](int yyyymmdd) { return QString::number(yyyymmdd, 36); };
    // 20240315 = 12*36^4 + 1*36^3 + 29*36^2 + 18*36 + 35, whose digits are c, 1, t, i and z.
    EXPECT_EQ(key(20240315), QStringLiteral("c1tiz"));
    // The numeric cases all give five valid base-36 digits, so the wrong ones can be refused only
    // by looking at the day itself. The text cases break the form: case, length, a foreign
    // character, nothing at all.
    struct Case {
        QString key;
        bool ok;
    } cases[] = {
        {key(20240315), true},
        {key(20240229), true},    // a leap day
        {key(20230229), false},   // no such day
        {key(20241301), false},   // month 13
        {key(20240300), false},   // day 0
        {QStringLiteral("C1TIZ"), false},   // upper case
        {QStringLiteral("c1ti"), false},
        {QStringLiteral("c1t-z"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DbInvariants::IsDateKey(c.key), c.ok) << c.key.toStdString();
}

// Each case breaks one rule in a copy of the demo library; the checker must name it.
struct Broken {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores; it must also be unique.
    const char *name;
    // May hold several statements, separated by semicolons.
    const char *sql;
    // A part of the expected message, not the whole of it.
    const char *expected;
};

class BrokenRow : public ::testing::TestWithParam<Broken> {};

// Breaks a fresh copy, so the shipped library is never written to and the cases do not affect each
// other.
TEST_P(BrokenRow, IsReported)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/KorDb.db");
    ASSERT_TRUE(QFile::copy(demoPath(), path));
    // QFile::copy takes over the permissions of its source; a read-only library would give a copy
    // that the statement below cannot change.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // The inner block ends this cDB object before the checker opens the same file.
        cDB db;
        db.OpenDB(path);
        ASSERT_TRUE(db.ExecNonQuery(QString::fromUtf8(GetParam().sql), false)) << db.LastDBError().toStdString();
    }
    const QStringList problems = DbInvariants::Check(path);
    // Searches all messages together, because one change may break further rules. Extra messages
    // do not fail the case.
    EXPECT_TRUE(joined(problems).contains(QString::fromUtf8(GetParam().expected)))
        << "got:\n" << joined(problems).toStdString();
}

// A case should reach the rule it names and not stop at an earlier one. In ChildBelowParent both
// categories exist and only their order is wrong, as 50 has the parent 60. 'GIF89a%' fails to
// decode because of its last character, while 'hello' decodes and then fails as a picture.
INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenRow,
    ::testing::Values(
        Broken{"VersionOfMissingAct", "UPDATE dv SET dti=999 WHERE id=1001", "dv 1001: dti 999 names no act"},
        Broken{"BadIssueDate", "UPDATE dv SET vtd='c1a' WHERE id=1002", "dv 1002: date key 'c1a' does not decode"},
        Broken{"ActWhoseCurrentVersionIsForeign", "UPDATE dt SET lvi=1004 WHERE id=1",
               "dt 1: act whose lvi 1004 is not one of its versions"},
        Broken{"TableNumberOutOfRange", "UPDATE dt SET tid=6 WHERE id=101", "dt 101: tid 6 is not 0 to 5"},
        Broken{"ElementInAnotherDocumentsTable", "UPDATE de2 SET dti=1 WHERE id=(SELECT min(id) FROM de2)",
               "names no document kept in this table"},
        Broken{"StructureWithoutElement", "UPDATE ds3 SET eid=5 WHERE id=(SELECT min(id) FROM ds3)", "eid 5 is not a row of de3"},
        Broken{"StructureOfUnknownVersion", "UPDATE ds1 SET dvi=7777 WHERE id=(SELECT max(id) FROM ds1)",
               "dvi 7777 is neither a version nor a document text"},
        Broken{"ParentOutsideTheVersion", "UPDATE ds1 SET pid=(SELECT max(id) FROM ds1) WHERE id=(SELECT min(id)+2 FROM ds1)",
               "is not an earlier row of the same version"},
        Broken{"ReferenceFromMissingElement", "UPDATE el SET sei=3 WHERE id=1", "el 1: sei 3 is not a row of de1"},
        Broken{"ReferenceToMissingDocument", "UPDATE el SET dti=4242 WHERE id=2", "el 2: dti 4242 names no document"},
        Broken{"LinkTextNotInSource", "UPDATE el SET slt='чл. 99' WHERE id=3", "el 3: link text 'чл. 99' is not in the source element"},
        Broken{"UnknownTargetArticle", "UPDATE el SET dtr='Чл. 99' WHERE id=3",
               "el 3: target designation 'Чл. 99' is not in the target's current text"},
        Broken{"FileOfMissingDocument", "UPDATE bf SET tid=4343 WHERE id=2", "bf 2: tid 4343 names no document"},
        Broken{"FileThatDoesNotDecode", "UPDATE bf SET bd='GIF89a%' WHERE id=2", "bf 2 (shema.gif): content does not decode"},
        Broken{"PictureThatIsNoPicture", "UPDATE bf SET bd='hello' WHERE id=3", "picture that is not a GIF"},
        Broken{"FormWithoutFile", "UPDATE dt SET st='99' WHERE tp='7'", "stored form names no stored file"},
        Broken{"CategoryWithoutParent", "UPDATE cs SET pid=9999 WHERE id=3", "cs 3: parent 9999 does not exist"},
        Broken{"ChildBelowParent", "INSERT INTO cs VALUES (50, 'x', 60, 1); INSERT INTO cs VALUES (60, 'y', 1, 9)",
               "cs 50: parent 60 has an id not below its child's"},
        Broken{"TwoDefaultTabs", "UPDATE cts SET ae='Y'", "not exactly one default tab"},
        Broken{"FiledDocumentMissing", "INSERT INTO dc VALUES (3, 8888)", "dc (3, 8888): category or document does not exist"},
        Broken{"DeadlineInNoTab", "UPDATE tc SET tp='5' WHERE rowid=1", "tc row 1: tab '5' is not 1 to 4"},
        Broken{"UpdateWithBadDate", "UPDATE us SET cdt='2024-01-01' WHERE id=1", "us 1: date key '2024-01-01'"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DbInvariantsCheck, ReportsAMissingFileAndEmptyTables)
{
    EXPECT_TRUE(joined(DbInvariants::Check(QStringLiteral("/nonexistent/KorDb.db"))).contains(QStringLiteral("no such file")));
    DbInvariants::Options o;
    o.requireRows = true;
    const QString empty = QStringLiteral(VARNIKOR_EMPTY_DB_DIR "/KorDb.db");
    // The same empty database passes without the option and fails with it, so the option alone
    // makes the difference.
    EXPECT_TRUE(DbInvariants::Check(empty).isEmpty());
    EXPECT_TRUE(joined(DbInvariants::Check(empty, o)).contains(QStringLiteral("dt: the table is empty")));
}
