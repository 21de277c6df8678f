/*
 * Checks how text stored in the database becomes the bytes of a file, and how such a file is
 * written into the temp folder under a bare name. The BlobText tests call the encoding and naming
 * functions alone; the StoredFilesTest ones run getOutOfDB on a fixture database and then look at
 * the returned path and the disk. An empty path is the sign that nothing was written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/Clock.h"
#include "library/StoredFiles.h"
#include "tests/viewer/ViewerFixture.h"

using namespace StoredFiles;

namespace {

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives a text of its own, so it is not mistaken for an empty
    // file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class StoredFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scale is set through a static call and would outlive the test, so TearDown puts 1
        // back.
        Clock::setIntervalScale(0);
        ASSERT_TRUE(f.ok);
    }
    void TearDown() override { Clock::setIntervalScale(1); }
    TestHome home{TestHome::Empty};
    FixtureDb f{viewerFixtureSql()};
};

} // namespace

TEST(BlobText, DecodesInOnePass)
{
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("A%0^B%%C"), QByteArray("A\0B%C", 5)},
        // "%%" then "0^": the stored "%0^" of the file, not "%" and NUL.
        {QStringLiteral("%%0^"), QByteArray("%0^")},
        {QStringLiteral("%0^%0^"), QByteArray("\0\0", 2)},
        {QStringLiteral("%%%%"), QByteArray("%%")},
        {QStringLiteral("100%"), QByteArray("100%")},
        {QStringLiteral("Жя"), QByteArray("\xC6\xFF")},
        {QString(), QByteArray()},
    };
    for (const Case &c : cases) {
        // The flag starts at the opposite of the expected answer, so the decoder has to write it.
        bool ok = false;
        EXPECT_EQ(DecodeBlobText(c.text, &ok), c.bytes) << c.text.toStdString();
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    DecodeBlobText(QStringLiteral("a\u4e2d"), &ok);
    EXPECT_FALSE(ok);
}

TEST(BlobText, EveryByteSurvivesEncoding)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    // Nine bytes that look like escapes, a real NUL among them; the length is given because the
    // NUL would end the literal.
    all += QByteArray("%0^%%0^\0%", 9);
    EXPECT_EQ(DecodeBlobText(EncodeBlobText(all)), all);
}

TEST(BlobText, BareNames)
{
    EXPECT_EQ(BareFileName(QStringLiteral("x.pdf")), QStringLiteral("x.pdf"));
    EXPECT_EQ(BareFileName(QStringLiteral("../../evil.pdf")), QStringLiteral("evil.pdf"));
    EXPECT_EQ(BareFileName(QStringLiteral("C:\\forms\\a b.pdf")), QStringLiteral("a b.pdf"));
    EXPECT_EQ(BareFileName(QStringLiteral("..")), QString());
    EXPECT_EQ(BareFileName(QStringLiteral("dir/")), QString());
    EXPECT_EQ(BareFileName(QStringLiteral("  ")), QString());
}

TEST_F(StoredFilesTest, WritesIntoTheTempFolderOnly)
{
    ASSERT_FALSE(QDir(TempFolder()).exists());
    const QString path = getOutOfDB(f.db, 1);
    EXPECT_EQ(path, home.path(QStringLiteral("temp/fpic.png")));
    EXPECT_EQ(readAll(path), QByteArray("PNG\0%0^", 7));

    // A name with folders is reduced to its bare name inside the temp folder.
    EXPECT_EQ(getOutOfDB(f.db, 2), home.path(QStringLiteral("temp/fevil.pdf")));
    EXPECT_FALSE(QFile::exists(home.path(QStringLiteral("../evil.pdf"))));
    // A dotted name, content of spaces only, no row: nothing written.
    EXPECT_EQ(getOutOfDB(f.db, 3), QString());
    EXPECT_EQ(getOutOfDB(f.db, 4), QString());
    EXPECT_EQ(getOutOfDB(f.db, 999), QString());
    // Only fpic.png and fevil.pdf: the three refused ids added no file.
    EXPECT_EQ(QDir(TempFolder()).entryList(QDir::Files).size(), 2);
}

TEST_F(StoredFilesTest, ShorterFileReplacesLongerOne)
{
    // Both rows lead to the same path. Without truncation the second write would leave "abNG
    // CONTENT".
    ASSERT_TRUE(f.db.ExecNonQuery(QStringLiteral("INSERT INTO bf VALUES (20, 'x.pdf', 11, 'f', 'LONG CONTENT');"
                                                 "INSERT INTO bf VALUES (21, 'x.pdf', 11, 'f', 'ab');"),
                                  false));
    EXPECT_EQ(readAll(getOutOfDB(f.db, 20)), QByteArray("LONG CONTENT"));
    EXPECT_EQ(readAll(getOutOfDB(f.db, 21)), QByteArray("ab"));
}

TEST_F(StoredFilesTest, DamagedTextWritesNothing)
{
    // The middle character has no single-byte form, so decoding fails before a file is made.
    ASSERT_TRUE(f.db.ExecNonQuery(QStringLiteral("INSERT INTO bf VALUES (22, 'd.pdf', 11, 'f', 'a中b')"), false));
    EXPECT_EQ(getOutOfDB(f.db, 22), QString());
    EXPECT_FALSE(QFile::exists(home.path(QStringLiteral("temp/fd.pdf"))));
}
