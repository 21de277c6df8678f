// The package reader against packages of Python's zipfile, Info-ZIP zip and our
// producer, whole and broken.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/updates/PackageProducer.h"
#include "tests/updates/ZipTestTools.h"
#include "updates/clsZip.h"

using producer::Member;
using producer::ZipWriter;
using ziptools::Recorder;

namespace {

// Bytes of every value, and text in Windows-1251, so that nothing survives by luck.
QByteArray sampleData(int n, int seed)
{
    // Leaving the array uninitialized is fine only because the loop below writes every index from
    // 0 to n - 1.
    QByteArray b(n, Qt::Uninitialized);
    // The data depends on n and seed alone, so a failing case repeats exactly, and different seeds
    // give members that can't be mistaken for one another.
    uint32_t x = 2166136261u ^ static_cast<uint32_t>(seed);
    for (int i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the overflow here is well defined.
        x = x * 1103515245u + 12345u;
        // x >> 27 is 0 to 31, so every seventh byte, starting with the first, falls in 0xE0 to
        // 0xFF. The others take the top byte of x.
        b[i] = (i % 7 == 0) ? static_cast<char>(0xE0 + (x >> 27)) : static_cast<char>(x >> 24);
    }
    return b;
}

// Each test gets its own work folder, removed with the fixture. Its layout is a rule that
// strayFiles() relies on: sources under src, extracted members under out, and packages named
// *.vud.
class ZipTest : public ::testing::Test {
protected:
    // Only src is created. out is left missing, so Extract has to make it, and a test that plants
    // something there first must call mkpath itself.
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        src = work.path() + QStringLiteral("/src");
        out = work.path() + QStringLiteral("/out");
        QDir().mkpath(src);
    }
    // rel may name subfolders, which are created on the way.
    QString put(const QString &rel, const QByteArray &data)
    {
        const QString p = src + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(p).absolutePath());
        producer::writeFile(p, data);
        return p;
    }
    // With the default name a second call overwrites the first package. The loops over several
    // byte arrays use this, but packages that must exist side by side need names of their own.
    // Keep the .vud ending, or strayFiles() will report the package.
    QString package(const QByteArray &bytes, const QString &name = QStringLiteral("pkg.vud"))
    {
        const QString p = work.path() + QLatin1Char('/') + name;
        producer::writeFile(p, bytes);
        return p;
    }
    // Every file of the work folder that is not a source, a package or an extracted member.
    QStringList strayFiles() const
    {
        // This catches temporary files that the reader leaves beside the package or anywhere else
        // in the work folder. The prefixes work because filesBelow() gives paths relative to the
        // folder it is asked about.
        QStringList stray;
        for (const QString &f : ziptools::filesBelow(work.path()))
            if (!f.startsWith(QLatin1String("src/")) && !f.startsWith(QLatin1String("out/")) && !f.endsWith(QLatin1String(".vud")))
                stray << f;
        return stray;
    }

    QTemporaryDir work;
    QString src, out;
};

// One archive made by an outside tool. The label becomes part of the test's name, so it must be
// unique and hold only characters that GoogleTest accepts there. An empty comment means that the
// archive gets none.
struct ToolCase {
    const char *label;
    bool python;   // else Info-ZIP
    bool deflate;
    const char *comment;
    // Whether sub/ gets an entry of its own in the archive, or is only implied by the names of the
    // files in it.
    bool withFolder;
};

class OutsideToolPackages : public ZipTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(OutsideToolPackages, ExtractEveryMemberExactly)
{
    const ToolCase &c = GetParam();
    // The sizes differ on purpose: 70000 bytes is more than 64 KiB, while 3 bytes leave deflate
    // nothing to gain.
    const QByteArray a = sampleData(70000, 1), b = sampleData(3, 2), d = sampleData(12345, 3);
    put(QStringLiteral("u1.upd"), a);
    put(QStringLiteral("sub/u2.upd"), b);
    put(QStringLiteral("sub/deep/u3.upd"), d);
    const QString pkg = work.path() + QStringLiteral("/pkg.vud");
    QStringList names{QStringLiteral("u1.upd"), QStringLiteral("sub/u2.upd"), QStringLiteral("sub/deep/u3.upd")};
    // The script is given its entries by name, so a folder entry has to be listed like any other.
    // Inserted at index 1, it stands before the files inside it.
    if (c.python) {
        if (c.withFolder)
            names.insert(1, QStringLiteral("sub/"));
        ASSERT_TRUE(ziptools::pythonZip(src, pkg, names, c.deflate, c.comment)) << "python3 zipfile failed";
    } else {
        QStringList args;
        if (!c.deflate)
            args << QStringLiteral("-0");
        // With -z, zip reads the archive comment from standard input up to a line holding a single
        // dot, which is why infoZip is handed the comment followed by "\n.\n".
        if (*c.comment)
            args << QStringLiteral("-z");
        // -r walks into sub and stores folder entries too, while -D leaves them out and takes the
        // listed files only. Options have to come before the package path.
        if (c.withFolder)
            args << QStringLiteral("-r") << pkg << QStringLiteral("u1.upd") << QStringLiteral("sub");
        else
            args << QStringLiteral("-D") << pkg << names;
        ASSERT_TRUE(ziptools::infoZip(src, args, QByteArray(c.comment) + "\n.\n")) << "zip failed";
    }

    clsZip zip;
    Recorder rec;
    rec.attach(zip);
    ASSERT_TRUE(zip.OpenZip(pkg));
    // The second argument keeps the members' folders below the target, and the third allows
    // existing files to be replaced.
    ASSERT_TRUE(zip.Extract(out, true, true));
    // The streamed message is evaluated only when the check fails, which is when errors has a
    // front() to read.
    EXPECT_TRUE(rec.errors.empty()) << rec.errors.front().second.toStdString();
    EXPECT_EQ(producer::readFile(out + QStringLiteral("/u1.upd")), a);
    EXPECT_EQ(producer::readFile(out + QStringLiteral("/sub/u2.upd")), b);
    EXPECT_EQ(producer::readFile(out + QStringLiteral("/sub/deep/u3.upd")), d);
    // Still three in the cases with a folder entry: folders are not reported as written.
    EXPECT_EQ(rec.written().size(), 3u);
    EXPECT_EQ(ziptools::filesBelow(out).size(), 3);
    EXPECT_EQ(rec.progress.back(), 100);
    EXPECT_EQ(rec.statuses.back().first, clsZip::StatusClosed);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, OutsideToolPackages,
    ::testing::Values(ToolCase{"PythonStored", true, false, "", false},
                      ToolCase{"PythonDeflatedCommentFolder", true, true, "update of the week", true},
                      ToolCase{"InfoZipStored", false, false, "", false},
                      ToolCase{"InfoZipDeflatedComment", false, true, "a comment", false},
                      ToolCase{"InfoZipFolderEntries", false, true, "", true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(ZipTest, EventsOfMembersAndFolders)
{
    ZipWriter w;
    // The third argument of add() chooses deflate, so one package covers a deflated member, a
    // folder entry and a stored member.
    w.add("u1.upd", "first member", true).add("sub/", "", false).add("sub/u2.upd", "second", false);
    const QString pkg = package(w.bytes());

    clsZip zip;
    Recorder rec;
    rec.attach(zip);
    ASSERT_TRUE(zip.OpenZip(pkg));
    ASSERT_TRUE(zip.Extract(out, true, false));
    // Statuses carrying the package path come first, then a 3 with no name as extraction begins.
    // Each file gives a 3 with its member name and a 4 with its target path, the folder entry
    // gives neither, and 2 closes the run.
    const std::vector<std::pair<int, QString>> expected{
        {0, pkg}, {1, pkg}, {3, ""}, {3, "u1.upd"}, {4, out + "/u1.upd"}, {3, "sub/u2.upd"}, {4, out + "/sub/u2.upd"}, {2, ""}};
    EXPECT_EQ(rec.statuses, expected);
    // Progress counts all three entries, the folder included, and is rounded: 2 of 3 is 66.7 and
    // is reported as 67.
    EXPECT_EQ(rec.progress, (std::vector<int>{33, 67, 100}));
    EXPECT_EQ(producer::readFile(out + "/sub/u2.upd"), QByteArray("second"));

    // Without the member folders every file lands in the folder itself; Extract runs again.
    const QString flat = work.path() + QStringLiteral("/out/flat");
    Recorder rec2;
    rec2.attach(zip);
    // Replacing is off, which does no harm here because the flat folder is new and the two file
    // names differ.
    ASSERT_TRUE(zip.Extract(flat, false, false));
    EXPECT_EQ(ziptools::filesBelow(flat), (QStringList{"u1.upd", "u2.upd"}));
}

TEST_F(ZipTest, OpenRefusesMissingAndForeignFiles)
{
    clsZip zip;
    Recorder rec;
    rec.attach(zip);
    // A path with no file behind it has its own error, distinct from a file that exists but is no
    // package.
    EXPECT_FALSE(zip.OpenZip(work.path() + QStringLiteral("/none.vud")));
    EXPECT_EQ(rec.errorNumbers(), std::vector<int>{clsZip::ErrNoFile});

    // An empty file, one shorter than a signature, plain text, and 100000 bytes of noise. The last
    // is longer than the 65557 bytes (a 22-byte end record and a comment of at most 65535) in
    // which a ZIP end record can lie.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("PK\x05"), QByteArray("just some text, no archive"),
                                    sampleData(100000, 9)}) {
        Recorder r;
        clsZip z;
        r.attach(z);
        EXPECT_FALSE(z.OpenZip(package(bytes)));
        EXPECT_EQ(r.errorNumbers(), std::vector<int>{clsZip::ErrNotPackage});
        EXPECT_EQ(z.EndRecordPosition(), 0);
    }
}

TEST_F(ZipTest, ExtractWithoutArchive)
{
    clsZip zip;
    Recorder rec;
    rec.attach(zip);
    // The opening status is sent before the lack of an archive is noticed, and no closing status
    // follows the error.
    EXPECT_FALSE(zip.Extract(out, true, true));
    EXPECT_EQ(rec.statuses, (std::vector<std::pair<int, QString>>{{3, ""}}));
    EXPECT_EQ(rec.errorNumbers(), std::vector<int>{clsZip::ErrNoArchive});
}

// A package with one fault and the error number it must give. make is a plain function pointer, so
// the lambdas in the table can't capture anything, and each package is built only when its test
// runs.
struct BrokenCase {
    const char *label;
    int error;
    QByteArray (*make)();
};

QByteArray oneMember(const Member &m)
{
    return ZipWriter().add(m).bytes();
}

// The table counts on the 20000 bytes made here: a declared size of 100 is too small, 20001 is one
// too many, and the cut-off case removes 1000 of them. Change the length and those rows have to
// change too.
Member member(const char *name, bool deflate = true)
{
    Member m;
    m.name = name;
    m.data = sampleData(20000, 5);
    m.deflate = deflate;
    return m;
}

// Each row spoils one thing in an otherwise good package, so the expected error has one cause. The
// Zip64 rows use the format's own markers, 0xffffffff for a size and 0xffff for an entry count.
// 0x80000001 is 2147483649, just past two gigabytes and well short of the marker, so it must be
// refused as too large and not as Zip64.
const BrokenCase kBroken[] = {
    {"DeflatedWrongCrc", clsZip::ErrChecksum, [] { Member m = member("u1.upd"); m.crcDelta = 1; return oneMember(m); }},
    {"StoredWrongCrc", clsZip::ErrChecksum, [] { Member m = member("u1.upd", false); m.crcDelta = 1; return oneMember(m); }},
    {"LocalCrcDiffers", clsZip::ErrChecksum,
     [] { Member m = member("u1.upd"); m.crcDelta = 7; m.crcDeltaLocalOnly = true; return oneMember(m); }},
    {"DeclaredSizeTooSmall", clsZip::ErrSize, [] { Member m = member("u1.upd"); m.declaredSize = 100; return oneMember(m); }},
    {"DeclaredSizeTooLarge", clsZip::ErrSize,
     [] { Member m = member("u1.upd", false); m.declaredSize = 20001; return oneMember(m); }},
    {"CentralOffsetPastEnd", clsZip::ErrDamaged,
     [] { ZipWriter w; w.add(member("u1.upd")); w.centralOffsetDelta = 1000000; return w.bytes(); }},
    {"LocalOffsetPastEnd", clsZip::ErrDamaged, [] { Member m = member("u1.upd"); m.localOffsetDelta = 900000; return oneMember(m); }},
    {"LocalHeaderMissing", clsZip::ErrDamaged, [] { Member m = member("u1.upd"); m.localOffsetDelta = 5; return oneMember(m); }},
    {"MoreEntriesThanWritten", clsZip::ErrDamaged,
     [] { ZipWriter w; w.add(member("u1.upd")); w.totalEntries = 40; return w.bytes(); }},
    {"DataCutOff", clsZip::ErrDamaged,
     [] {
         // The headers claim 20000 bytes of data; 1000 of them are gone.
         QByteArray b = oneMember(member("u1.upd", false));
         // The first match is taken, so the stored data itself must not contain this signature.
         const qsizetype central = b.indexOf("PK\x01\x02");
         // The bytes are taken from the end of the member's data, leaving its local header and the
         // whole central directory as they were.
         QByteArray cut = b.left(central - 1000) + b.mid(central);
         // Without a comment the end record is the last 22 bytes, and the central directory's
         // offset sits 16 bytes into it.
         const qsizetype at = cut.size() - 22 + 16;
         // The directory has moved forward by 1000 bytes. Without this correction the package
         // would fail on a wrong directory offset and never reach the missing data.
         const uint32_t offset = static_cast<uint32_t>(central - 1000);
         // ZIP numbers are little-endian: an offset of 19036 (0x4A5C) is written as 5C 4A 00 00.
         for (int i = 0; i < 4; ++i)
             cut[at + i] = static_cast<char>((offset >> (8 * i)) & 0xff);
         return cut;
     }},
    {"ParentFolder", clsZip::ErrUnsafeName, [] { return oneMember(member("../x")); }},
    {"ParentInside", clsZip::ErrUnsafeName, [] { return oneMember(member("sub/../../x")); }},
    {"Absolute", clsZip::ErrUnsafeName, [] { return oneMember(member("/x")); }},
    {"BackslashAbsolute", clsZip::ErrUnsafeName, [] { return oneMember(member("\\x")); }},
    {"Drive", clsZip::ErrUnsafeName, [] { return oneMember(member("C:\\x")); }},
    {"Wildcard", clsZip::ErrUnsafeName, [] { return oneMember(member("*.upd")); }},
    {"EmptyLastPart", clsZip::ErrUnsafeName, [] { return oneMember(member("sub/")); }},
    {"Encrypted", clsZip::ErrEncrypted, [] { Member m = member("u1.upd"); m.flags = 1; return oneMember(m); }},
    {"DataDescriptor", clsZip::ErrDescriptor, [] { Member m = member("u1.upd"); m.descriptor = true; return oneMember(m); }},
    {"Zip64Size", clsZip::ErrZip64, [] { Member m = member("u1.upd"); m.declaredSize = 0xffffffff; return oneMember(m); }},
    {"Zip64EntryCount", clsZip::ErrZip64, [] { ZipWriter w; w.add(member("u1.upd")); w.totalEntries = 0xffff; return w.bytes(); }},
    {"Spanned", clsZip::ErrSpanned, [] { ZipWriter w; w.add(member("u1.upd")); w.thisDisk = 1; return w.bytes(); }},
    {"Method12", clsZip::ErrMethod, [] { Member m = member("u1.upd"); m.method = 12; return oneMember(m); }},
    {"NoMembers", clsZip::ErrEmpty, [] { return ZipWriter().bytes(); }},
    {"OnlyFolders", clsZip::ErrEmpty, [] { return ZipWriter().add("sub/", "", false).add("sub/deep/", "", false).bytes(); }},
    {"OverTwoGigabytes", clsZip::ErrTooLarge,
     [] { Member m = member("u1.upd"); m.declaredSize = 0x80000001; return oneMember(m); }},
};

class BrokenPackages : public ZipTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenPackages, RefusedWithItsErrorAndNothingWritten)
{
    const BrokenCase &c = GetParam();
    const QString pkg = package(c.make());
    clsZip zip;
    Recorder rec;
    rec.attach(zip);
    // Opening succeeds for every row, even with a bad directory offset or no members at all. The
    // fault has to come out of Extract.
    ASSERT_TRUE(zip.OpenZip(pkg));
    // The result is not checked, because the rows are judged by the error reported; a refused
    // member alone does not make Extract return false.
    zip.Extract(out, true, true);
    ASSERT_FALSE(rec.errors.empty());
    // Only the first error is compared, so a row may report more after it.
    EXPECT_EQ(rec.errors.front().first, c.error) << rec.errors.front().second.toStdString();
    // Said in Bulgarian, naming the member or the package.
    const QString said = rec.errors.front().second;
    EXPECT_TRUE(said.contains(QStringLiteral("пакет"), Qt::CaseInsensitive)) << said.toStdString();
    // Unsafe names are excused because those rows use other member names than u1.upd.
    EXPECT_TRUE(said.contains(QStringLiteral("u1.upd")) || said.contains(pkg) || c.error == clsZip::ErrUnsafeName)
        << said.toStdString();
    // Three separate traces are ruled out: a member reported as written, a file in the target
    // folder, and a temporary file left elsewhere in the work folder.
    EXPECT_TRUE(rec.written().empty());
    EXPECT_EQ(ziptools::filesBelow(out), QStringList());
    EXPECT_EQ(strayFiles(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Producer, BrokenPackages, ::testing::ValuesIn(kBroken),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(ZipTest, TruncatedPackageIsNoPackage)
{
    const QByteArray whole = ZipWriter().add(member("u1.upd")).add(member("u2.upd")).bytes();
    // The cuts leave 10 bytes, less than one local header; half the package, with no end record;
    // and all but 5 bytes, where the end record's signature is still there but only 17 of its 22
    // bytes are.
    for (qsizetype cut : {qsizetype(10), whole.size() / 2, whole.size() - 5}) {
        clsZip zip;
        Recorder rec;
        rec.attach(zip);
        EXPECT_FALSE(zip.OpenZip(package(whole.left(cut))));
        EXPECT_EQ(rec.errorNumbers(), std::vector<int>{clsZip::ErrNotPackage});
    }
}

TEST_F(ZipTest, OutsideToolsEncryptedAndDescriptorMembers)
{
    put(QStringLiteral("u1.upd"), sampleData(9000, 4));
    // -P encrypts the member and -fd forces a data descriptor, so both refusals are also tried on
    // archives our producer did not make.
    ASSERT_TRUE(ziptools::infoZip(src, {QStringLiteral("-P"), QStringLiteral("secret"), work.path() + "/enc.vud", "u1.upd"}));
    ASSERT_TRUE(ziptools::infoZip(src, {QStringLiteral("-fd"), work.path() + "/fd.vud", "u1.upd"}));
    // Writing to a pipe, zipfile can't go back to fill in the sizes and CRC in the local header,
    // so it puts them in a descriptor after the data.
    const QByteArray piped = ziptools::pythonZipToPipe(src, QStringLiteral("u1.upd"));
    ASSERT_FALSE(piped.isEmpty());
    package(piped, QStringLiteral("pipe.vud"));

    // The int() casts give all three pairs the same type, which the braced list needs in order to
    // be deduced.
    for (const auto &[file, error] : {std::pair{"enc.vud", int(clsZip::ErrEncrypted)}, std::pair{"fd.vud", int(clsZip::ErrDescriptor)},
                                      std::pair{"pipe.vud", int(clsZip::ErrDescriptor)}}) {
        clsZip zip;
        Recorder rec;
        rec.attach(zip);
        ASSERT_TRUE(zip.OpenZip(work.path() + QLatin1Char('/') + file)) << file;
        // Extract returns true although its only member was refused: the refusal is reported
        // through the error event, not the result.
        EXPECT_TRUE(zip.Extract(out, true, true));
        EXPECT_EQ(rec.errorNumbers(), std::vector<int>{error}) << file;
        EXPECT_EQ(ziptools::filesBelow(out), QStringList()) << file;
    }
}

TEST_F(ZipTest, LaterMembersAfterARefusedOne)
{
    // The bad member comes first, so the second one shows that extraction goes on after a refusal.
    Member bad = member("u1.upd");
    bad.crcDelta = 3;
    const QString pkg = package(ZipWriter().add(bad).add("u2.upd", "fine", true).bytes());
    clsZip zip;
    Recorder rec;
    rec.attach(zip);
    ASSERT_TRUE(zip.OpenZip(pkg));
    EXPECT_TRUE(zip.Extract(out, true, true));
    EXPECT_EQ(rec.errorNumbers(), std::vector<int>{clsZip::ErrChecksum});
    EXPECT_EQ(ziptools::filesBelow(out), QStringList{"u2.upd"});
}

TEST_F(ZipTest, ExistingTargets)
{
    const QString pkg = package(ZipWriter().add("u1.upd", "new content", true).bytes());
    // The fixture does not create out, and the old file needs it.
    QDir().mkpath(out);
    producer::writeFile(out + "/u1.upd", "old");

    clsZip zip;
    Recorder keep;
    keep.attach(zip);
    ASSERT_TRUE(zip.OpenZip(pkg));
    // With replacing off, the existing file is reported and kept, and the run still counts as
    // finished.
    EXPECT_TRUE(zip.Extract(out, true, false));
    EXPECT_EQ(keep.errorNumbers(), std::vector<int>{clsZip::ErrExists});
    EXPECT_EQ(producer::readFile(out + "/u1.upd"), QByteArray("old"));

    Recorder replace;
    replace.attach(zip);
    // The same clsZip extracts again without another OpenZip.
    EXPECT_TRUE(zip.Extract(out, true, true));
    EXPECT_EQ(producer::readFile(out + "/u1.upd"), QByteArray("new content"));
}

TEST_F(ZipTest, LinksInTheFolderLeadNowhereOutside)
{
    const QString outside = work.path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    QDir().mkpath(out);
    producer::writeFile(outside + "/victim.upd", "precious");
    // Two kinds of way out: a folder link in the middle of a member's path, and a file link at the
    // very place where a member is to be written.
    ASSERT_TRUE(QFile::link(outside, out + "/sub"));
    ASSERT_TRUE(QFile::link(outside + "/victim.upd", out + "/u1.upd"));

    const QString pkg = package(ZipWriter().add("sub/x.upd", "evil", true).add("u1.upd", "replaced", true).bytes());
    clsZip zip;
    Recorder rec;
    rec.attach(zip);
    ASSERT_TRUE(zip.OpenZip(pkg));
    zip.Extract(out, true, true);
    // One error for two members: sub/x.upd is refused because its folder is a link, while u1.upd
    // is accepted because the link there is replaced and not written through.
    EXPECT_EQ(rec.errorNumbers(), std::vector<int>{clsZip::ErrUnsafeName});
    EXPECT_EQ(ziptools::filesBelow(outside), QStringList{"victim.upd"});
    EXPECT_EQ(producer::readFile(outside + "/victim.upd"), QByteArray("precious"));
    // The link itself was replaced by the member.
    EXPECT_FALSE(QFileInfo(out + "/u1.upd").isSymLink());
    EXPECT_EQ(producer::readFile(out + "/u1.upd"), QByteArray("replaced"));
}

TEST_F(ZipTest, BombIsRefusedBeforeAnythingIsWritten)
{
    // 8 MB of zeros deflate to a few kilobytes.
    const QByteArray zeros(8 * 1024 * 1024, '\0');
    const QString pkg = package(ZipWriter().add("bomb.upd", zeros, true).add("u2.upd", "small", true).bytes());
    // This guards the test's own premise: if the package were not small, it would say nothing
    // about a tiny file that unpacks to a huge one.
    ASSERT_LT(QFileInfo(pkg).size(), 64 * 1024);

    clsZip zip;
    // 1 MiB against the 8 MiB of bomb.upd, while u2.upd with its 5 bytes passes.
    zip.maxMemberSize = 1024 * 1024;
    Recorder rec;
    rec.attach(zip);
    ASSERT_TRUE(zip.OpenZip(pkg));
    EXPECT_TRUE(zip.Extract(out, true, true));
    EXPECT_EQ(rec.errorNumbers(), std::vector<int>{clsZip::ErrTooLarge});
    EXPECT_TRUE(rec.errors.front().second.contains(QStringLiteral("bomb.upd")));
    EXPECT_EQ(ziptools::filesBelow(out), QStringList{"u2.upd"});
    // This has to be checked before the second half, whose out2 folder lies outside out/ and would
    // itself be listed as stray.
    EXPECT_EQ(strayFiles(), QStringList());

    // Within the limit but beyond the free space of the disk.
    clsZip full;
    // The hook stands in for the real disk. 6 MiB is less than the 8 MiB member but plenty for
    // u2.upd, and the default size limit must let 8 MiB through for the space check to be what
    // refuses it.
    full.freeSpace = [](const QString &) -> qint64 { return 6 * 1024 * 1024; };
    Recorder rec2;
    rec2.attach(full);
    ASSERT_TRUE(full.OpenZip(pkg));
    EXPECT_TRUE(full.Extract(work.path() + QStringLiteral("/out2"), true, true));
    EXPECT_EQ(rec2.errorNumbers(), std::vector<int>{clsZip::ErrNoSpace});
    EXPECT_EQ(ziptools::filesBelow(work.path() + QStringLiteral("/out2")), QStringList{"u2.upd"});
}

TEST_F(ZipTest, SignatureInTheCommentGivesWayToTheRealEndRecord)
{
    // A comment that holds an end record of its own, pointing at a local header.
    QByteArray fake("PK\x05\x06", 4);
    // The fields say one entry, a directory of 0x2e (46) bytes at offset 0, and no comment. The
    // record ends exactly at the end of the file, so a backward search meets it first and its
    // comment length fits; only looking at what lies at offset 0 gives it away. The explicit
    // lengths 4 and 18 keep the NUL bytes.
    fake += QByteArray("\0\0\0\0\x01\0\x01\0\x2e\0\0\0\0\0\0\0\0\0", 18);
    const QString pkg = package(ZipWriter().add(member("u1.upd")).comment(fake).bytes());
    clsZip zip;
    Recorder rec;
    rec.attach(zip);
    ASSERT_TRUE(zip.OpenZip(pkg));
    EXPECT_TRUE(zip.Extract(out, true, true));
    EXPECT_TRUE(rec.errors.empty()) << rec.errors.front().second.toStdString();
    EXPECT_EQ(ziptools::filesBelow(out), QStringList{"u1.upd"});
}

TEST_F(ZipTest, MoreThan32767EntriesAreAllRead)
{
    ZipWriter w;
    // With the file added below there are 32801 entries. Read as a signed 16-bit number that is
    // -32735, yet it is still under the 0xffff that marks Zip64.
    for (int i = 0; i < 32800; ++i)
        w.add("d" + QByteArray::number(i) + "/", "", false);
    // The only file comes last, so it is found only if every folder entry before it has been
    // walked.
    w.add("u1.upd", "the one member", true);
    const QString pkg = package(w.bytes());
    clsZip zip;
    Recorder rec;
    rec.attach(zip);
    ASSERT_TRUE(zip.OpenZip(pkg));
    EXPECT_TRUE(zip.Extract(out, false, true));
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(ziptools::filesBelow(out), QStringList{"u1.upd"});
    // One progress event for each entry, even when the percentage has not changed since the last.
    EXPECT_EQ(rec.progress.size(), 32801u);
}

TEST_F(ZipTest, PythonZip64MemberIsUnsupportedNotDamaged)
{
    put(QStringLiteral("u1.upd"), sampleData(5000, 8));
    const QString pkg = work.path() + QStringLiteral("/z64.vud");
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    with z.open('u1.upd', 'w', force_zip64=True) as f:\n"
        "        f.write(open('u1.upd', 'rb').read())\n");
    // The check is for null, not for empty, because the script prints nothing when it succeeds.
    ASSERT_FALSE(ziptools::run(QStringLiteral("python3"), {QStringLiteral("-c"), script, pkg}, src).isNull());
    // Python before 3.11.4 left the real sizes in the local header beside its Zip64 field
    // (a plain member, read as such); later ones write 0xFFFFFFFF there, as every Zip64
    // writer does. The package is made that way whichever Python wrote it.
    QByteArray bytes = producer::readFile(pkg);
    // A local header's fixed part is 30 bytes, so this and the signature check make sure that the
    // offsets patched below lie inside the first one.
    ASSERT_GT(bytes.size(), 30);
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    // Bytes 4 and 5 hold the version needed to extract; 45 stands for 4.5, the version that
    // brought Zip64.
    bytes[4] = 45;
    bytes[5] = 0;
    // Bytes 18 to 25 are the compressed and uncompressed sizes, four bytes each. Eight bytes
    // replace eight, so nothing behind them moves.
    bytes.replace(18, 8, QByteArray(8, '\xff'));
    ASSERT_TRUE(producer::writeFile(pkg, bytes));
    clsZip zip;
    Recorder rec;
    rec.attach(zip);
    ASSERT_TRUE(zip.OpenZip(pkg));
    zip.Extract(out, true, true);
    EXPECT_EQ(rec.errorNumbers(), std::vector<int>{clsZip::ErrZip64});
    EXPECT_EQ(ziptools::filesBelow(out), QStringList());
}

TEST_F(ZipTest, ProgressHandlerCancels)
{
    const QString pkg = package(ZipWriter().add("u1.upd", "a", true).add("u2.upd", "b", true).bytes());
    clsZip zip;
    Recorder rec;
    rec.cancelAt = 1;
    rec.attach(zip);
    ASSERT_TRUE(zip.OpenZip(pkg));
    // Cancelling makes Extract return false, unlike a refused member.
    EXPECT_FALSE(zip.Extract(out, true, true));
    // The member finished before the cancel stays on disk, and the next one is never written.
    EXPECT_EQ(ziptools::filesBelow(out), QStringList{"u1.upd"});
    EXPECT_NE(rec.statuses.back().first, clsZip::StatusClosed);
}

} // namespace
