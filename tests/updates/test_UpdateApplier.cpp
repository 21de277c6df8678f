// Applying update record streams to a main database: what changes, what must not.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Clock.h"
#include "core/Cp1251.h"
#include "tests/updates/PackageProducer.h"
#include "tests/common/TestHome.h"
#include "updates/UpdateApplier.h"
#include "core/cDB.h"
#include "core/mdCrypting.h"

using producer::StreamWriter;

namespace {

constexpr int M = UpdateApplier::kDefaultKeyModulus;

// Two earlier updates: 200 is the newest by date although 150 has the greater id.
const char *kFixture = R"SQL(
INSERT INTO dt (id, tt, tp) VALUES (1, 'Закон за задълженията', '1');
INSERT INTO dt (id, tt, tp) VALUES (2, 'Наредба № 5', '2');
INSERT INTO dt (id, tt, tp) VALUES (3, 'Стар указ', '2');
INSERT INTO dt (id, tt, tp) VALUES (4, 'Правилник', '2');
INSERT INTO us (id, uti, cdt, adt, tp) VALUES (1, 200, 'c1tda', 'c1tda', 'upd');
INSERT INTO us (id, uti, cdt, adt, tp) VALUES (2, 150, 'c1mht', 'c1mht', 'upd');
)SQL";

QString key(int y, int m, int d)
{
    return mdCrypting::EncodeDate(QDate(y, m, d));
}

class ApplierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fx.ok) << fx.db.LastDBError().toStdString();
        Clock::setToday(QDate(2025, 3, 14));
        host.stopRequested = [this] { return ++recordsAsked > stopAfter; };
        host.status = [this](const QString &k) { statuses << k; };
        host.appliedCount = &applied;
    }
    void TearDown() override { Clock::setToday(QDate()); }

    QString member(const QByteArray &bytes)
    {
        const QString p = dir.path() + QStringLiteral("/m") + QString::number(++n) + QStringLiteral(".upd");
        producer::writeFile(p, bytes);
        return p;
    }
    QByteArray dbBytes() const { return producer::readFile(fx.path()); }
    QString dump(const QString &sql)
    {
        QStringList rows;
        auto rs = fx.db.ExecQuery(sql, false);
        if (!rs)
            return QStringLiteral("<error>");
        for (const cDBRow &r : rs->Rows()) {
            QStringList cells;
            for (int i = 1; i <= r.Items().Count(); ++i)
                cells << r.at(i);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n'));
    }
    bool apply(const QByteArray &bytes)
    {
        UpdateApplier a(fx.db, host, M);
        const QString p = member(bytes);
        const bool ok = a.ApplyUpdateFile(p);
        lastError = a.LastError();
        EXPECT_FALSE(QFile::exists(p)) << "the member file stays behind";
        return ok;
    }
    static StreamWriter stream(const QString &line1 = QStringLiteral("200"), const QString &line2 = QStringLiteral("201|c213n|x"))
    {
        StreamWriter w(200, 180, M);
        w.header(line1, line2);
        return w;
    }

    FixtureDb fx{QString::fromUtf8(kFixture)};
    QTemporaryDir dir;
    UpdateApplier::Host host;
    int applied = 7;
    int recordsAsked = 0;
    int stopAfter = 1 << 30;
    int n = 0;
    QStringList statuses;
    QString lastError;
};

TEST_F(ApplierTest, ReplacesDeletesAndUpdatesExactlyThoseRows)
{
    StreamWriter w = stream(QStringLiteral("ab 200 cd"), QStringLiteral("201|") + key(2025, 2, 1) + QStringLiteral("|ДВ 12"));
    w.record('c', QStringLiteral("dt (id, tt, tp) VALUES (5, 'Закон за „мерките“ № 7', '1')"));
    w.record('c', QStringLiteral("dt (id, tt, tp) VALUES (2, 'Наредба № 5 (нова)', '2')"));
    w.record('q', QStringLiteral("dt WHERE id=3"));
    w.record('o', QStringLiteral("dt SET tt='Правилник; изм.' WHERE id=4"));
    w.record('C', QStringLiteral("INSERT INTO dc (cid, did) VALUES (1, 5)"));   // no prefix for upper case
    ASSERT_TRUE(apply(w.bytes())) << lastError.toStdString();

    EXPECT_EQ(dump(QStringLiteral("SELECT id, tt, tp FROM dt ORDER BY id")),
              QStringLiteral("1|Закон за задълженията|1\n2|Наредба № 5 (нова)|2\n4|Правилник; изм.|2\n5|Закон за „мерките“ № 7|1"));
    EXPECT_EQ(dump(QStringLiteral("SELECT cid, did FROM dc")), QStringLiteral("1|5"));
    EXPECT_EQ(dump(QStringLiteral("SELECT id, uti, cdt, adt, tp FROM us ORDER BY id")),
              QStringLiteral("1|200|c1tda|c1tda|upd\n2|150|c1mht|c1mht|upd\n3|201|") + key(2025, 2, 1) + QLatin1Char('|')
                  + key(2025, 3, 14) + QStringLiteral("|upd"));
    EXPECT_EQ(applied, 7 + 5 + 1);
    EXPECT_EQ(statuses, QStringList{"TXT_UPDATE_FILE_APPLY"});
}

TEST_F(ApplierTest, HeaderOnlyFileRecordsTheUpdate)
{
    ASSERT_TRUE(apply(stream().bytes()));
    EXPECT_EQ(dump(QStringLiteral("SELECT id, uti FROM us WHERE id=3")), QStringLiteral("3|201"));
    EXPECT_EQ(applied, 8);
}

struct LineOneCase {
    const char *line1;
    bool applies;
};

class LineOne : public ApplierTest, public ::testing::WithParamInterface<LineOneCase> {};

TEST_P(LineOne, MustNameTheNewestUpdate)
{
    const QByteArray before = dbBytes();
    StreamWriter w = stream(QString::fromUtf8(GetParam().line1));
    w.record('q', QStringLiteral("dt WHERE id=1"));
    EXPECT_EQ(apply(w.bytes()), GetParam().applies);
    if (!GetParam().applies) {
        EXPECT_EQ(dbBytes(), before);
        EXPECT_EQ(statuses.last(), QStringLiteral("TXT_UPDATE_FILE_CANTAPPLY"));
        EXPECT_EQ(applied, 0);
    } else {
        EXPECT_EQ(dump(QStringLiteral("SELECT count(*) FROM dt WHERE id=1")), QStringLiteral("0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineOne,
                         ::testing::Values(LineOneCase{"200", true}, LineOneCase{"199|200|", true}, LineOneCase{"12005", true},
                                           LineOneCase{"150", false}, LineOneCase{"", false}, LineOneCase{"20 0", false}));

TEST_F(ApplierTest, EmptyHistoryTakesAnyLineOneAndStartsAtOne)
{
    ASSERT_TRUE(fx.db.ExecNonQuery(QStringLiteral("DELETE FROM us"), false));
    ASSERT_TRUE(apply(stream(QStringLiteral("anything")).bytes()));
    EXPECT_EQ(dump(QStringLiteral("SELECT id, uti FROM us")), QStringLiteral("1|201"));
}

TEST_F(ApplierTest, AnUpdateAlreadyInTheHistoryIsRefusedAndChangesNothing)
{
    // Line 1 names the update before and this one itself, so it passes its test again.
    StreamWriter w = stream(QStringLiteral("200|201"));
    w.record('c', QStringLiteral("dt (id, tt, tp) VALUES (9, 'Нов закон', '1')"));
    ASSERT_TRUE(apply(w.bytes())) << lastError.toStdString();
    ASSERT_TRUE(fx.db.ExecNonQuery(QStringLiteral("DELETE FROM dt WHERE id=9"), false));
    const QByteArray before = dbBytes();
    const struct {
        const char *line1;
        const char *line2;
    } cases[] = {
        {"200|201", "201|c213n"},   // the same package again
        {"201", "150|c213n"},       // an older update sent again, its id stored as a number
        {"201", "0150|c213n"},      // the same number written otherwise
    };
    for (const auto &c : cases) {
        statuses.clear();
        StreamWriter again = stream(QString::fromLatin1(c.line1), QString::fromLatin1(c.line2));
        again.record('c', QStringLiteral("dt (id, tt, tp) VALUES (9, 'Нов закон', '1')"));
        EXPECT_FALSE(apply(again.bytes())) << c.line2;
        EXPECT_EQ(dbBytes(), before) << c.line2;
        EXPECT_EQ(statuses.value(statuses.size() - 1), QStringLiteral("TXT_UPDATE_FILE_ALREADYAPPLIED")) << c.line2;
        EXPECT_EQ(applied, 0);
    }
    // Ids are compared as line 1 compares them: letter case aside.
    StreamWriter text = stream(QStringLiteral("201"), QStringLiteral("Q7|") + key(2026, 1, 5));
    ASSERT_TRUE(apply(text.bytes())) << lastError.toStdString();
    statuses.clear();
    EXPECT_FALSE(apply(stream(QStringLiteral("q7"), QStringLiteral("q7|") + key(2026, 1, 5)).bytes()));
    EXPECT_EQ(statuses.value(statuses.size() - 1), QStringLiteral("TXT_UPDATE_FILE_ALREADYAPPLIED"));
    EXPECT_EQ(dump(QStringLiteral("SELECT count(*) FROM us WHERE uti IN ('Q7', 'q7')")), QStringLiteral("1"));
}

TEST_F(ApplierTest, FailingStatementInTheThirdBatchChangesNothing)
{
    const QByteArray before = dbBytes();
    StreamWriter w = stream();
    const QString pad = QString(5990, QLatin1Char('x'));
    for (int i = 0; i < 4; ++i)   // two records of about 6000 bytes fill a batch
        w.record('c', QStringLiteral("dt (id, tt) VALUES (%1, '%2')").arg(10 + i).arg(pad));
    w.record('c', QStringLiteral("dt (id, tt) VALUES (20, 'ok')"));
    w.record('c', QStringLiteral("dt (id, nosuchcolumn) VALUES (21, 'bad')"));
    EXPECT_FALSE(apply(w.bytes()));
    EXPECT_FALSE(lastError.isEmpty());
    EXPECT_EQ(dbBytes(), before);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(statuses.last(), QStringLiteral("TXT_UPDATE_FILE_INVALIDQUERY"));
}

TEST_F(ApplierTest, StopRollsBackAtTheNextRecord)
{
    const QByteArray before = dbBytes();
    stopAfter = 2;
    StreamWriter w = stream();
    for (int i = 0; i < 5; ++i)
        w.record('q', QStringLiteral("dt WHERE id=%1").arg(i + 1));
    EXPECT_FALSE(apply(w.bytes()));
    EXPECT_EQ(dbBytes(), before);
    EXPECT_EQ(recordsAsked, 3);
    EXPECT_EQ(applied, 0);
}

TEST_F(ApplierTest, StopAfterTheLastRecordStillRollsBack)
{
    const QByteArray before = dbBytes();
    stopAfter = 3;
    StreamWriter w = stream();
    for (int i = 0; i < 3; ++i)
        w.record('q', QStringLiteral("dt WHERE id=%1").arg(i + 1));
    EXPECT_FALSE(apply(w.bytes()));
    EXPECT_EQ(dbBytes(), before);
}

struct BrokenStream {
    const char *label;
    QByteArray (*make)();
};

QByteArray withRecord(int32_t length, const QByteArray &plain)
{
    StreamWriter w(7, 9, M);
    w.header(QStringLiteral("200"), QStringLiteral("201|c213n"));
    w.record('q', QStringLiteral("dt WHERE id=1"));
    w.rawRecord(length, plain);
    return w.bytes();
}

QByteArray withLine2(const char *line2)
{
    StreamWriter w(7, 9, M);
    w.header(QStringLiteral("200"), QString::fromUtf8(line2));
    w.record('q', QStringLiteral("dt WHERE id=1"));
    return w.bytes();
}

QByteArray withStatements(std::initializer_list<const char *> texts)
{
    StreamWriter w(0, 0, M);
    w.header(QStringLiteral("200"), QStringLiteral("201|c213n"));
    w.record('q', QStringLiteral("dt WHERE id=1"));
    for (const char *t : texts)
        w.record('x', QString::fromUtf8(t));
    return w.bytes();
}

const BrokenStream kBrokenStreams[] = {
    {"Empty", [] { return QByteArray(); }},
    {"OnlyKeyBytes", [] { return QByteArray("\x01\x02", 2); }},
    {"LineOneUnended", [] { StreamWriter w(1, 2, M); return w.bytes() + w.scramble("200"); }},
    {"LineTwoUnended", [] { StreamWriter w(1, 2, M); return w.bytes() + w.scramble("200\n201|c213n"); }},
    {"LengthZero", [] { return withRecord(0, "q"); }},
    {"LengthOne", [] { return withRecord(1, "q"); }},
    {"LengthNegative", [] { return withRecord(int32_t(0x80000010), "qdt WHERE id=2"); }},
    {"LengthFieldCut", [] { return withRecord(20, "").left(withRecord(20, "").size() - 2); }},
    {"LastRecordCut", [] { return withRecord(40, "qdt"); }},   // a cut "DELETE FROM dt" would empty the table
    {"NulInStatement", [] { return withRecord(16, QByteArray("qdt WHERE id=2\0", 15) + "2"); }},
    {"CommentSwallowsTheRest", [] { return withStatements({"DELETE FROM dt WHERE id=2 /*", "DELETE FROM us */"}); }},
    {"QuoteSwallowsTheRest", [] { return withStatements({"UPDATE dt SET tt='x WHERE id=2", "' WHERE id=3"}); }},
    {"LineTwoOneField", [] { return withLine2("201"); }},
    {"LineTwoEmptyId", [] { return withLine2("|c213n"); }},
    {"LineTwoBadDateKey", [] { return withLine2("201|zzzzz"); }},
    {"LineTwoImpossibleDate", [] { return withLine2("201|c216e"); }},
    {"Attach", [] { return withStatements({"ATTACH DATABASE 'elsewhere.db' AS other"}); }},
    {"Commit", [] { return withStatements({"DELETE FROM dt WHERE id=2; COMMIT; DELETE FROM dt WHERE id=3"}); }},
    {"Begin", [] { return withStatements({"BEGIN"}); }},
    {"Savepoint", [] { return withStatements({"SAVEPOINT s1"}); }},
    {"Pragma", [] { return withStatements({"PRAGMA journal_mode=OFF"}); }},
    {"TempSchema", [] { return withStatements({"CREATE TEMP TABLE t (x)"}); }},
    {"VacuumInto", [] { return withStatements({"VACUUM INTO 'copy.db'"}); }},
    {"WritableSchema", [] { return withStatements({"UPDATE sqlite_master SET sql='' WHERE name='dt'"}); }},
    {"Trigger", [] { return withStatements({"CREATE TRIGGER t AFTER INSERT ON us BEGIN DELETE FROM dt; END"}); }},
    {"TempTrigger", [] { return withStatements({"CREATE TEMP TRIGGER t AFTER INSERT ON us BEGIN DELETE FROM dt; END"}); }},
    {"View", [] { return withStatements({"CREATE VIEW v AS SELECT * FROM dt"}); }},
    {"HeaderLineWithoutEnd", [] { StreamWriter w(1, 2, M); return w.bytes() + w.scramble(QByteArray(1 << 20, 'u')); }},
};

class BrokenStreams : public ApplierTest, public ::testing::WithParamInterface<BrokenStream> {};

TEST_P(BrokenStreams, LeaveTheBaseAsItWas)
{
    const QByteArray before = dbBytes();
    const QStringList filesBefore = QDir(QDir::currentPath()).entryList(QDir::Files);
    EXPECT_FALSE(apply(GetParam().make()));
    EXPECT_EQ(dbBytes(), before);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(QDir(QDir::currentPath()).entryList(QDir::Files), filesBefore);
    // The connection is usable and outside any transaction afterwards.
    cTransaction after(fx.db);
    EXPECT_TRUE(after.Begin());
    EXPECT_TRUE(after.Rollback());
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenStreams, ::testing::ValuesIn(kBrokenStreams),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(ApplierTest, SchemaChangesOtherThanTriggersAndViewsStayAllowed)
{
    StreamWriter w = stream();
    w.record('x', QStringLiteral("CREATE TABLE extra (id INTEGER PRIMARY KEY, t TEXT)"));
    w.record('x', QStringLiteral("CREATE INDEX extra_t ON extra (t)"));
    w.record('x', QStringLiteral("ALTER TABLE extra ADD COLUMN n INTEGER"));
    w.record('c', QStringLiteral("extra (id, t, n) VALUES (1, 'a', 2)"));
    ASSERT_TRUE(apply(w.bytes())) << lastError.toStdString();
    EXPECT_EQ(dump(QStringLiteral("SELECT id, t, n FROM extra")), QStringLiteral("1|a|2"));
    EXPECT_EQ(dump(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger','view')")), QStringLiteral("0"));
}

TEST_F(ApplierTest, TextUpdateIdIsKeptAsWrittenAndFollowedByTheNext)
{
    ASSERT_TRUE(apply(stream(QStringLiteral("200"), QStringLiteral("2025-03/A|c213n")).bytes())) << lastError.toStdString();
    EXPECT_EQ(dump(QStringLiteral("SELECT id, uti FROM us WHERE id=3")), QStringLiteral("3|2025-03/A"));
    StreamWriter next = stream(QStringLiteral("2025-03/a"), QStringLiteral("Б-7|") + key(2030, 1, 1));
    next.record('q', QStringLiteral("dt WHERE id=4"));
    ASSERT_TRUE(apply(next.bytes())) << lastError.toStdString();
    EXPECT_EQ(dump(QStringLiteral("SELECT uti FROM us WHERE id=4")), QStringLiteral("Б-7"));
    EXPECT_EQ(dump(QStringLiteral("SELECT count(*) FROM dt WHERE id=4")), QStringLiteral("0"));
}

// A text of n characters of the whole Windows-1251 range, quotes and semicolons included.
QString longText(int n)
{
    QString t;
    t.reserve(n);
    uint32_t x = 99;
    while (t.size() < n) {
        x = x * 1103515245u + 12345u;
        const unsigned char b = static_cast<unsigned char>(x >> 24);
        if (b != 0)
            t.append(Cp1251::ToUnicode(b));
    }
    return t;
}

QString quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

TEST_F(ApplierTest, LongLiteralsArriveExactly)
{
    const QString a = longText(300000), b = longText(70000).replace(QLatin1Char('\''), QLatin1Char('x')) + QStringLiteral("''");
    const QString c = QStringLiteral("Закон; '--' /* не коментар */ ? :x $y");
    StreamWriter w = stream();
    w.record('q', QStringLiteral("dt WHERE id=1"));   // a batch waiting before the long statement
    w.record('c', QStringLiteral("dt (id, tt, st, tp) VALUES (7, ") + quoted(a) + QStringLiteral(", ") + quoted(c)
                      + QStringLiteral(" -- a comment\n, ") + quoted(b) + QStringLiteral(")"));
    w.record('x', QStringLiteral("UPDATE dt SET ar=") + quoted(a.left(100000)) + QStringLiteral(" WHERE id=2"));
    w.record('x', QStringLiteral("INSERT INTO dt (id, tt) VALUES (8, X'") + QString(200000, QLatin1Char('4'))
                      + QStringLiteral("')"));
    ASSERT_TRUE(apply(w.bytes())) << lastError.toStdString();
    auto one = [this](const char *sql) {
        return fx.db.GetSingleValue(QString::fromLatin1(sql), QString(), false).toString();
    };
    EXPECT_TRUE(one("SELECT tt FROM dt WHERE id=7") == a);
    EXPECT_EQ(one("SELECT st FROM dt WHERE id=7"), c);
    EXPECT_TRUE(one("SELECT tp FROM dt WHERE id=7") == b);
    EXPECT_EQ(one("SELECT typeof(tt) FROM dt WHERE id=7"), QStringLiteral("text"));
    EXPECT_TRUE(one("SELECT ar FROM dt WHERE id=2") == a.left(100000));
    EXPECT_EQ(one("SELECT length(tt) FROM dt WHERE id=8"), QStringLiteral("100000"));
    EXPECT_EQ(one("SELECT count(*) FROM dt WHERE id=1"), QStringLiteral("0"));
}

TEST_F(ApplierTest, FailingStatementWithALongLiteralRollsBack)
{
    const QByteArray before = dbBytes();
    StreamWriter w = stream();
    w.record('q', QStringLiteral("dt WHERE id=1"));
    w.record('c', QStringLiteral("dt (id, nosuch) VALUES (7, ") + quoted(longText(100000)) + QStringLiteral(")"));
    EXPECT_FALSE(apply(w.bytes()));
    EXPECT_EQ(dbBytes(), before);
    // A long literal left open swallows the rest of the statement: refused as well.
    StreamWriter open = stream();
    open.record('c', QStringLiteral("dt (id, tt) VALUES (7, '") + QString(100000, QLatin1Char('a')));
    EXPECT_FALSE(apply(open.bytes()));
    EXPECT_EQ(dbBytes(), before);
}

TEST_F(ApplierTest, MissingFileTouchesNothing)
{
    UpdateApplier a(fx.db, host, M);
    EXPECT_FALSE(a.ApplyUpdateFile(dir.path() + QStringLiteral("/none.upd")));
    EXPECT_EQ(applied, 7);
    EXPECT_EQ(a.LastOutcome(), UpdateApplier::Outcome::Missing);
}

TEST_F(ApplierTest, OpenTransactionOfAnotherIsLeftAlone)
{
    cTransaction other(fx.db);
    ASSERT_TRUE(other.Begin());
    ASSERT_TRUE(fx.db.ExecNonQuery(QStringLiteral("DELETE FROM dt WHERE id=4"), false));
    EXPECT_FALSE(apply(stream().bytes()));
    // The other transaction is still open and still holds its change.
    EXPECT_EQ(dump(QStringLiteral("SELECT count(*) FROM dt WHERE id=4")), QStringLiteral("0"));
    EXPECT_TRUE(other.Rollback());
    EXPECT_EQ(dump(QStringLiteral("SELECT count(*) FROM dt WHERE id=4")), QStringLiteral("1"));
}

TEST_F(ApplierTest, KeyModulusMustMatchTheProducer)
{
    const QByteArray before = dbBytes();
    StreamWriter w(250, 250, 97);   // scrambled with another modulus
    w.header(QStringLiteral("200"), QStringLiteral("201|c213n"));
    w.record('q', QStringLiteral("dt WHERE id=1"));
    EXPECT_FALSE(apply(w.bytes()));
    EXPECT_EQ(dbBytes(), before);

    UpdateApplier a(fx.db, host, 97);
    const QString p = member(w.bytes());
    EXPECT_TRUE(a.ApplyUpdateFile(p));
}

TEST(UpdateApplierText, ReadStatementTextCutsAtTheEndOfTheFile)
{
    QTemporaryDir d;
    StreamWriter w(3, 4, M);
    const QString path = d.path() + QStringLiteral("/t.upd");
    producer::writeFile(path, w.scramble(Cp1251::Encode(QStringLiteral("ab")) + QByteArray("UPDATE dt SET tt='\x81\x98'")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.seek(2));
    FixtureDb fx;
    UpdateApplier a(fx.db, {}, M);
    QString text = QStringLiteral(">");
    qint64 count = 1000;
    EXPECT_EQ(a.ReadStatementText(f, f.size(), 2, count, w.key(), text), f.size() - 2);
    EXPECT_EQ(count, f.size() - 2);
    EXPECT_EQ(text, QStringLiteral(">UPDATE dt SET tt='Ѓ") + QChar(0x98) + QLatin1Char('\''));
    qint64 zero = 0;
    EXPECT_EQ(a.ReadStatementText(f, f.size(), f.size(), zero, w.key(), text), 0);
}

} // namespace
