// Whole packages applied to a main database: members in order, each in its own
// transaction, member files removed, broken packages leaving the base untouched.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/Clock.h"
#include "tests/updates/PackageProducer.h"
#include "updates/PackageRun.h"
#include "tests/common/TestHome.h"
#include "tests/updates/ZipTestTools.h"

using producer::Member;
using producer::StreamWriter;
using producer::ZipWriter;

namespace {

constexpr int M = UpdateApplier::kDefaultKeyModulus;

const char *kFixture = R"SQL(
INSERT INTO dt (id, tt, tp) VALUES (1, 'Кодекс на труда', '1');
INSERT INTO dt (id, tt, tp) VALUES (2, 'Закон за счетоводството', '1');
INSERT INTO us (id, uti, cdt, adt, tp) VALUES (1, 300, 'c1tda', 'c1tda', 'upd');
)SQL";

QByteArray update(const char *line1, const char *uti, std::initializer_list<std::pair<char, const char *>> records)
{
    StreamWriter w(17, 99, M);
    w.header(QString::fromUtf8(line1), QString::fromUtf8(uti) + QStringLiteral("|c215l"));
    for (const auto &[op, text] : records)
        w.record(op, QString::fromUtf8(text));
    return w.bytes();
}

class PackageRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fx.ok);
        Clock::setToday(QDate(2025, 3, 14));
        folder = dir.path() + QStringLiteral("/Updates");
    }
    void TearDown() override { Clock::setToday(QDate()); }

    bool run(const QByteArray &package, PackageRun &r)
    {
        const QString p = dir.path() + QStringLiteral("/pkg.vud");
        producer::writeFile(p, package);
        QObject::connect(&r, &PackageRun::statusChanged, &r, [this](const QString &t) { statuses << t; });
        if (!r.Open(p))
            return false;
        const bool ok = r.Extract(folder);
        r.Close();
        return ok;
    }
    QString titles()
    {
        QStringList out;
        auto rs = fx.db.ExecQuery(QStringLiteral("SELECT id, tt FROM dt ORDER BY id"), false);
        for (const cDBRow &row : rs->Rows())
            out << row.at(1) + QLatin1Char('=') + row.at(2);
        return out.join(QLatin1Char(','));
    }
    QString utis()
    {
        QStringList out;
        auto rs = fx.db.ExecQuery(QStringLiteral("SELECT uti FROM us ORDER BY id"), false);
        for (const cDBRow &row : rs->Rows())
            out << row.at(1);
        return out.join(QLatin1Char(','));
    }
    static QString key(const QString &k) { return k; }

    FixtureDb fx{QString::fromUtf8(kFixture)};
    QTemporaryDir dir;
    QString folder;
    QStringList statuses;
};

TEST_F(PackageRunTest, ChainOfMembersAppliedInOrder)
{
    ZipWriter w;
    w.add("u301.upd", update("300", "301", {{'o', "dt SET tt='Кодекс на труда (изм.)' WHERE id=1"}}));
    w.add("later/u302.upd", update("301", "302", {{'c', "dt (id, tt, tp) VALUES (3, 'Нов закон', '1')"}}), false);
    w.comment("weekly");
    PackageRun r(fx.db, M, key);
    ASSERT_TRUE(run(w.bytes(), r));
    EXPECT_EQ(titles(), QStringLiteral("1=Кодекс на труда (изм.),2=Закон за счетоводството,3=Нов закон"));
    EXPECT_EQ(utis(), QStringLiteral("300,301,302"));
    EXPECT_EQ(r.committedMembers, 2);
    EXPECT_GT(r.appliedCount, 0);
    EXPECT_EQ(statuses.last(), QStringLiteral("TXT_UPDATE_FILE_DONE"));
    EXPECT_EQ(ziptools::filesBelow(folder), QStringList());   // every member file removed
}

TEST_F(PackageRunTest, FailedMemberBetweenGoodOnesIsNamedAndThePackageIsNotApplied)
{
    ZipWriter w;
    w.add("u301.upd", update("300", "301", {{'q', "dt WHERE id=2"}}));
    w.add("u302.upd", update("301", "302", {{'c', "dt (id, nosuch) VALUES (9, 1)"}}));
    w.add("u303.upd", update("301", "303", {{'c', "dt (id, tt, tp) VALUES (4, 'Четвърти', '1')"}}));
    PackageRun r(fx.db, M, key);
    run(w.bytes(), r);
    EXPECT_EQ(titles(), QStringLiteral("1=Кодекс на труда,4=Четвърти"));
    EXPECT_EQ(utis(), QStringLiteral("300,301,303"));
    EXPECT_EQ(r.committedMembers, 2);
    EXPECT_GT(r.appliedCount, 0);   // the last member committed ...
    EXPECT_FALSE(r.allApplied());   // ... but the package as a whole was not applied
    ASSERT_EQ(r.failures().size(), 1);
    EXPECT_EQ(r.failures().front().member, QStringLiteral("u302.upd"));
    EXPECT_EQ(r.failures().front().reason, QStringLiteral("TXT_UPDATE_FILE_INVALIDQUERY"));
    EXPECT_EQ(statuses.last(), QStringLiteral("TXT_UPDATE_FILE_PARTIAL"));
    EXPECT_EQ(ziptools::filesBelow(folder), QStringList());
}

TEST_F(PackageRunTest, ClosingStatusNamesEveryMemberLeftOut)
{
    Member bad;
    bad.name = "sub/u302.upd";
    bad.data = update("301", "302", {{'q', "dt"}});
    bad.crcDelta = 5;
    ZipWriter w;
    w.add("u301.upd", update("300", "301", {{'q', "dt WHERE id=2"}})).add(bad).add("u303.upd", update("999", "303", {}));
    auto texts = [](const QString &k) {
        return k == QLatin1String("TXT_UPDATE_FILE_PARTIAL") ? QStringLiteral("Частично: %s") : k;
    };
    PackageRun r(fx.db, M, texts);
    run(w.bytes(), r);
    EXPECT_EQ(r.committedMembers, 1);
    EXPECT_EQ(statuses.last(), QStringLiteral("Частично: sub/u302.upd (TXT_UPDATE_ZIP_CHECKSUM); "
                                              "u303.upd (TXT_UPDATE_FILE_CANTAPPLY)"));

    // One member that fails alone keeps its own reason.
    statuses.clear();
    PackageRun one(fx.db, M, texts);
    run(ZipWriter().add("u9.upd", update("999", "9", {})).bytes(), one);
    EXPECT_EQ(statuses.last(), QStringLiteral("TXT_UPDATE_FILE_CANTAPPLY"));
}

TEST_F(PackageRunTest, BombOfZerosIsRefusedWithoutReadingItWhole)
{
    // A member of 64 MB of zeros, a few kilobytes packed: written (it is within the limit),
    // then refused at its first header line.
    const QString p = dir.path() + QStringLiteral("/pkg.vud");
    producer::writeFile(p, ZipWriter().add("u301.upd", QByteArray(64 * 1024 * 1024, '\0'), true).bytes());
    ASSERT_LT(QFileInfo(p).size(), 256 * 1024);
    const QByteArray before = producer::readFile(fx.path());
    PackageRun r(fx.db, M, key);
    ASSERT_TRUE(r.Open(p));
    r.Extract(folder);
    r.Close();
    EXPECT_EQ(r.committedMembers, 0);
    EXPECT_EQ(r.failures().size(), 1);
    EXPECT_EQ(producer::readFile(fx.path()), before);
    EXPECT_EQ(ziptools::filesBelow(folder), QStringList());
}

TEST_F(PackageRunTest, PackagesOfOutsideToolsApply)
{
    const QString src = dir.path() + QStringLiteral("/src");
    QDir().mkpath(src + QStringLiteral("/sub"));
    producer::writeFile(src + QStringLiteral("/u301.upd"), update("300", "301", {{'q', "dt WHERE id=1"}}));
    producer::writeFile(src + QStringLiteral("/sub/u302.upd"), update("301", "302", {{'q', "dt WHERE id=2"}}));
    const QString py = dir.path() + QStringLiteral("/py.vud");
    ASSERT_TRUE(ziptools::pythonZip(src, py, {QStringLiteral("u301.upd"), QStringLiteral("sub/"), QStringLiteral("sub/u302.upd")}, true));
    PackageRun r(fx.db, M, key);
    ASSERT_TRUE(r.Open(py));
    ASSERT_TRUE(r.Extract(folder));
    EXPECT_EQ(titles(), QString());
    EXPECT_EQ(utis(), QStringLiteral("300,301,302"));

    // The same updates again, zipped by Info-ZIP: line 1 no longer names the newest update.
    const QString iz = dir.path() + QStringLiteral("/iz.vud");
    ASSERT_TRUE(ziptools::infoZip(src, {QStringLiteral("-r"), iz, QStringLiteral("u301.upd"), QStringLiteral("sub")}));
    const QByteArray before = producer::readFile(fx.path());
    PackageRun again(fx.db, M, key);
    ASSERT_TRUE(again.Open(iz));
    again.Extract(folder);
    EXPECT_EQ(again.committedMembers, 0);
    EXPECT_EQ(producer::readFile(fx.path()), before);
}

struct BrokenPackage {
    const char *label;
    QByteArray (*make)();
};

QByteArray good()
{
    return update("300", "301", {{'q', "dt"}});
}

Member mem(bool deflate = true)
{
    Member m;
    m.name = "u.upd";
    m.data = good();
    m.deflate = deflate;
    return m;
}

const BrokenPackage kBrokenPackages[] = {
    {"WrongCrc", [] { Member m = mem(); m.crcDelta = 1; return ZipWriter().add(m).bytes(); }},
    {"StoredWrongCrc", [] { Member m = mem(false); m.crcDelta = 1; return ZipWriter().add(m).bytes(); }},
    {"Truncated", [] { const QByteArray b = ZipWriter().add("u.upd", good()).bytes(); return b.left(b.size() - 30); }},
    {"OffsetPastEnd", [] { ZipWriter w; w.add("u.upd", good()); w.centralOffsetDelta = 77777; return w.bytes(); }},
    {"ParentFolder", [] { return ZipWriter().add("../x", good()).bytes(); }},
    {"Absolute", [] { return ZipWriter().add("/x", good()).bytes(); }},
    {"Drive", [] { return ZipWriter().add("C:\\x", good()).bytes(); }},
    {"Wildcard", [] { return ZipWriter().add("*.upd", good()).bytes(); }},
    {"Encrypted", [] { Member m = mem(); m.flags = 1; return ZipWriter().add(m).bytes(); }},
    {"DataDescriptor", [] { Member m = mem(); m.descriptor = true; return ZipWriter().add(m).bytes(); }},
    {"NotAZip", [] { return good(); }},
};

class BrokenPackageRuns : public PackageRunTest, public ::testing::WithParamInterface<BrokenPackage> {};

TEST_P(BrokenPackageRuns, LeaveTheBaseByteForByte)
{
    const QByteArray before = producer::readFile(fx.path());
    PackageRun r(fx.db, M, key);
    run(GetParam().make(), r);
    EXPECT_EQ(producer::readFile(fx.path()), before);
    EXPECT_EQ(r.committedMembers, 0);
    EXPECT_FALSE(statuses.isEmpty());
    EXPECT_FALSE(statuses.last().startsWith(QLatin1String("TXT_UPDATE_FILE"))) << "the reader's own message is shown";
    EXPECT_EQ(ziptools::filesBelow(dir.path()), (QStringList{"pkg.vud"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenPackageRuns, ::testing::ValuesIn(kBrokenPackages),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(PackageRunTest, StopRollsBackTheCurrentAndSkipsTheRest)
{
    ZipWriter w;
    StreamWriter big(1, 1, M);
    big.header(QStringLiteral("300"), QStringLiteral("301|c215l"));
    for (int i = 0; i < 50; ++i)
        big.record('q', QStringLiteral("dt WHERE id=%1").arg(i));
    w.add("u301.upd", big.bytes()).add("u302.upd", update("300", "302", {{'q', "dt"}}));
    const QByteArray before = producer::readFile(fx.path());
    PackageRun r(fx.db, M, key);
    QObject::connect(&r, &PackageRun::progressChanged, &r, [&r](int) { r.stopFlag = true; });
    run(w.bytes(), r);
    EXPECT_EQ(producer::readFile(fx.path()), before);
    EXPECT_EQ(r.committedMembers, 0);
    EXPECT_EQ(ziptools::filesBelow(folder), QStringList());
}

} // namespace
