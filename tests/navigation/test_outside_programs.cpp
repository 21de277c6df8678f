// Outside programs: the PDF reader on an extracted form, the word processor on an RTF export.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QRegularExpression>
#include <QTextCursor>
#include <QThread>

#include "core/Decl.h"
#include "platform/HtmlView.h"
#include "tests/common/UnrtfReading.h"
#include "tests/navigation/NavigationFixture.h"
#include "navigation/OutsidePrograms.h"
#include "library/StoredFiles.h"

namespace {

// Checks how files are handed to the PDF reader and the word processor, with recorder programs
// registered on a test desktop that note the arguments they were started with. The reader tests
// pass small made-up files to openInAR and look at its result and the recorded arguments. The
// export tests open a document window, give it to openInWord and then read the written file, the
// recorded call, the messages and the clipboard. Programs have to be registered before the call
// under test, as their absence is a case of its own.
class OutsideTest : public NavigationTest {
protected:
    // The file's folder must exist already. The check is an EXPECT because an ASSERT can only
    // stand in a function returning void. The bytes are on disk for the caller, since the QFile
    // closes when the method ends.
    QString makeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = desktop.root() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    void installWordProcessor()
    {
        const QString word = desktop.recorder(QStringLiteral("word"));
        // The program's path is quoted by JoinCommandLine; the %U is appended afterwards so that
        // it stays a placeholder of its own.
        desktop.defaultApp(QStringLiteral("fake-word.desktop"), modWinAPi::JoinCommandLine({word}) + QStringLiteral(" %U"),
                           {QStringLiteral("application/rtf")});
    }

    // Returns the last window in the list, or null if none opened, so callers check the result
    // before using it.
    frmDocument *openDocument(int32_t id, const QString &type)
    {
        DocumentOpener::docNavigate({id, type, QStringLiteral("top"), QString()});
        flushDeletes();
        return documentWindows().isEmpty() ? nullptr : documentWindows().last();
    }

    // A file that cannot be opened reads as empty, which then fails the caller's check of its
    // content.
    QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(OutsideTest, ReaderIsNotStartedOnAMissingOrEmptyFile)
{
    installReader();
    EXPECT_EQ(OutsidePrograms::openInAR(makeFile(QStringLiteral("empty.pdf"), QByteArray())), 0);
    EXPECT_EQ(OutsidePrograms::openInAR(desktop.root() + QStringLiteral("/missing.pdf")), 0);
    EXPECT_EQ(OutsidePrograms::openInAR(QString()), 0);
    // The return values alone would not show a reader that was started and then reported as
    // failed.
    EXPECT_FALSE(desktop.ran(QStringLiteral("reader")));
}

TEST_F(OutsideTest, ReaderCommandWithAnOptionAndQuotedFile)
{
    installReader(QStringLiteral("/o \"%f\""));
    // The name has spaces, quotes and Cyrillic letters. It must still arrive as one argument with
    // its quotes intact, although the registered command puts quotes around the placeholder as
    // well.
    const QString pdf = makeFile(QStringLiteral("Форма 1 \"нова\".pdf"), "%PDF-1.4");
    EXPECT_NE(OutsidePrograms::openInAR(pdf), 0);
    EXPECT_EQ(desktop.recorded(QStringLiteral("reader")), (QStringList{QStringLiteral("/o"), pdf}));
}

TEST_F(OutsideTest, ReaderFallsBackWhenNoneIsRegistered)
{
    EXPECT_EQ(OutsidePrograms::PdfReaderCommand(), QStringLiteral("AcroRd32.exe \"%1\""));
    // The file has content, so the 0 comes from the fallback program that cannot be started, not
    // from the check for empty files.
    EXPECT_EQ(OutsidePrograms::openInAR(makeFile(QStringLiteral("a.pdf"), "%PDF")), 0);
    EXPECT_EQ(OutsidePrograms::RtfHandlerCommand(), QStringLiteral("Wordpad.exe \"%1\""));
}

// The result is a bare name, not a path. The length limit at the end is checked in UTF-8 bytes,
// not in characters.
TEST_F(OutsideTest, FreeExportNames)
{
    const QString folder = desktop.root() + QStringLiteral("/out");
    QDir().mkpath(folder);
    EXPECT_EQ(OutsidePrograms::FreeExportName(folder, QStringLiteral("ZKPO")), QStringLiteral("ZKPO.doc"));
    // Occupies the plain name, so the next call has to add an underscore and two characters.
    makeFile(QStringLiteral("out/ZKPO.doc"), "x");
    const QString second = OutsidePrograms::FreeExportName(folder, QStringLiteral("ZKPO"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ZKPO_[0-9A-Z]{2}\\.doc$")).match(second).hasMatch()) << second.toStdString();
    // An empty abbreviation still gives a name.
    EXPECT_EQ(OutsidePrograms::FreeExportName(folder, QString()), QStringLiteral(".doc"));
    // A very long title is cut so that the file system takes the name.
    EXPECT_LE(OutsidePrograms::FreeExportName(folder, QString(400, QLatin1Char('a'))).toUtf8().size(), 255);
}

TEST_F(OutsideTest, WholeDocumentGoesToTheWordProcessorAsRtf)
{
    installWordProcessor();
    // The export must not use up the user's clipboard; this text is looked for again after the
    // word processor has run.
    QApplication::clipboard()->setText(QStringLiteral("what the user copied"));
    frmDocument *doc = openDocument(1001, QStringLiteral("1"));
    ASSERT_NE(doc, nullptr);
    // The name comes from the document's abbreviation in Latin letters. It ends in .doc although
    // the content is RTF.
    const QString expected = StoredFiles::TempFolder() + QLatin1Char('/')
        + Decl::TranslitToLatin(Decl::NormalizeSearchText(doc->Abr)) + QStringLiteral(".doc");

    const QString path = OutsidePrograms::openInWord(doc);
    EXPECT_EQ(path, expected);
    const QByteArray rtf = read(path);
    EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.left(40).toStdString();
    EXPECT_TRUE(rtf.endsWith("\r\n"));
    // Character set 204 is Cyrillic in RTF. No font may still be declared with set 0.
    EXPECT_FALSE(rtf.contains("fcharset0 "));
    EXPECT_TRUE(rtf.contains("fcharset204"));
    // The document's text is there (Cyrillic as \uN).
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u%1").arg(QChar(u'З').unicode()).toLatin1()));
    // The word processor is started without waiting for it.
    for (int i = 0; i < 100 && !desktop.ran(QStringLiteral("word")); ++i)
        QThread::msleep(20);
    // The recorder has had up to 100 waits of 20 ms, about two seconds, to note its argument.
    EXPECT_EQ(desktop.recorded(QStringLiteral("word")), QStringList{path});
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("what the user copied"));
    EXPECT_TRUE(messages.isEmpty());

    // A second export while the first file exists gets another name.
    const QString again = OutsidePrograms::openInWord(doc);
    EXPECT_NE(again, path);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("_[0-9A-Z]{2}\\.doc$")).match(again).hasMatch());
}

TEST_F(OutsideTest, SelectionIsExportedAlone)
{
    installWordProcessor();
    frmDocument *doc = openDocument(101, QStringLiteral("3"));
    ASSERT_NE(doc, nullptr);
    const QTextCursor c = doc->WebBrowser1->document()->find(QStringLiteral("4127"));
    ASSERT_FALSE(c.isNull());
    // The found number becomes the selection of the view, and that is what makes openInWord export
    // only this part.
    doc->WebBrowser1->setTextCursor(c);
    // Taken before the export, as the text the file is compared with.
    const QString selectedRtf = doc->WebBrowser1->rtf(false);
    const QString path = OutsidePrograms::openInWord(doc);
    ASSERT_FALSE(path.isEmpty());
    QString expected = selectedRtf;
    // Repeats the change of character set that the export makes, so the rest can be compared
    // exactly.
    expected.replace(QStringLiteral("fcharset0"), QStringLiteral("fcharset204"), Qt::CaseInsensitive);
    EXPECT_EQ(QString::fromUtf8(read(path)), expected + QStringLiteral("\r\n"));
    // 1056 is the code of the capital letter Р; its absence shows that the text around the
    // selection was left out.
    EXPECT_FALSE(expected.contains(QStringLiteral("\\u1056"))); // the rest of the title is not there
    // Named after the title: "№" and "." become spaces, Cyrillic becomes Latin.
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("reShenie  4127 ot 18 mart 2025 g"))) << path.toStdString();
}

TEST_F(OutsideTest, PicturesGoToTheWordProcessorAsTheyAre)
{
    // Document 107 shows a filled-in form (a PNG of the library's stored files) between two
    // sentences: the whole document and a selection across the picture carry it, byte for byte.
    installWordProcessor();
    frmDocument *doc = openDocument(107, QStringLiteral("2"));
    ASSERT_NE(doc, nullptr);
    const QByteArray stored = read(StoredFiles::TempFolder() + QStringLiteral("/fobrazec.png"));
    // Also catches a picture that was not in the temp folder, as it would read as empty.
    ASSERT_TRUE(stored.startsWith("\x89PNG"));

    // Converts the RTF back to HTML and checks both the picture's bytes and its place between the
    // two texts. An ASSERT that fails in here leaves only the lambda, not the test.
    const auto pictureBetween = [&](const QString &path, const QString &before, const QString &after) {
        const UnrtfReading back(path);
        ASSERT_EQ(back.pictures.size(), 1) << back.html.toStdString();
        EXPECT_EQ(read(back.pictures.first()), stored);
        QString html = back.html;
        // Plain text would lose the image, so a word takes its place and its position can be
        // checked.
        html.replace(QStringLiteral("<img src=\"pict001.png\">"), QStringLiteral(" [pict001] "));
        QTextDocument shown;
        shown.setHtml(html);
        const QString text = shown.toPlainText().simplified();
        EXPECT_TRUE(text.contains(before + QStringLiteral(" [pict001] ") + after)) << text.toStdString();
    };
    pictureBetween(OutsidePrograms::openInWord(doc), QStringLiteral("Попълнената декларация изглежда така:"),
                   QStringLiteral("Празен образец"));

    QTextCursor c = doc->WebBrowser1->document()->find(QStringLiteral("изглежда така:"));
    ASSERT_FALSE(c.isNull());
    const QTextCursor end = doc->WebBrowser1->document()->find(QStringLiteral("Празен"), c);
    ASSERT_FALSE(end.isNull());
    // The anchor stays at the start of the first text while the position moves to the end of the
    // second, so the selection spans the picture.
    c.setPosition(end.position(), QTextCursor::KeepAnchor);
    doc->WebBrowser1->setTextCursor(c);
    pictureBetween(OutsidePrograms::openInWord(doc), QStringLiteral("изглежда така:"), QStringLiteral("Празен"));
}

TEST_F(OutsideTest, MissingWordProcessorAndUnwritableFolder)
{
    frmDocument *doc = openDocument(101, QStringLiteral("3"));
    ASSERT_NE(doc, nullptr);
    const QString path = OutsidePrograms::openInWord(doc);
    // The file is written even though no program can open it, and the message names its path.
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, OutsidePrograms::NoWordProcessorText(path));

    // The temp folder's place is taken by a file: nothing can be written.
    messages.clear();
    // With a file standing where the folder should be, nothing can be created inside it, whatever
    // rights the user running the test has.
    QDir(StoredFiles::TempFolder()).removeRecursively();
    makeFile(QStringLiteral("x"), "x");
    QFile::copy(desktop.root() + QStringLiteral("/x"), StoredFiles::TempFolder());
    EXPECT_EQ(OutsidePrograms::openInWord(doc), QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Не мога да създам временен файл: ")));
    EXPECT_EQ(messages[0].flags, modMsgBox::vbExclamation);
    EXPECT_EQ(messages[0].title, QStringLiteral("Грешка"));
}
