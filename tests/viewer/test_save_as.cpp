// Save as Word, HTML or text: the file contents, the folder remembered, the old file kept
// whenever a save fails, the clipboard untouched.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>

#include "core/Decl.h"
#include "tests/common/FilePermissions.h"
#include "tests/common/DocumentArea.h"
#include "platform/HtmlView.h"
#include "tests/common/QStringPrint.h"
#include "tests/common/WhenShown.h"
#include "tests/common/UnrtfReading.h"
#include "library/StoredFiles.h"
#include "viewer/SaveAsFile.h"
#include "core/SettingKeys.h"
#include "core/clsOptions.h"
#include "viewer/frmDocument.h"
#include "viewer/frmSaveAs.h"
#include "platform/modMsgBox.h"

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The text of an RTF file as unrtf (a reader apart from ours) reads it: its HTML output, shown.
QString unrtfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<unrtf failed: is it installed?>");
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(p.readAllStandardOutput()));
    return doc.toPlainText();
}

QString words(const QString &text)
{
    QString t = text;
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    t.remove(QChar(0xFFFC));
    return t.simplified();
}

TEST(SaveAsFileTest, FormatByTheNameInAnyLetterCase)
{
    const struct {
        const char *path;
        SaveAsFile::Format format;
    } cases[] = {
        {"/a/b.doc", SaveAsFile::Word},   {"/a/b.htm", SaveAsFile::Html},  {"/a/b.HTM", SaveAsFile::Html},
        {"/a/b.html", SaveAsFile::Html},  {"/a/b.txt", SaveAsFile::Text},  {"/a/b.TxT", SaveAsFile::Text},
        {"/a/b", SaveAsFile::Word},       {"/a/b.rtf", SaveAsFile::Word},  {"/a.txt/b", SaveAsFile::Word},
        {"/a/bhtm", SaveAsFile::Word},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SaveAsFile::FormatOf(QString::fromLatin1(c.path)), c.format) << c.path;
}

TEST(SaveAsFileTest, ProposedNamesStayInTheFolder)
{
    const struct {
        QString title;
        QString name;
    } cases[] = {
        {QStringLiteral("ЗОМП - DV 96 ot 01 декември 2025"), QStringLiteral("zomp - DV 96 ot 01 dekemvri 2025.doc")},
        // "/" and "\" never make a folder, "." at the start never hides the file.
        {QStringLiteral("Решение № 4/2024 г. \\ отменено"), QStringLiteral("reShenie 4 2024 g otmeneno.doc")},
        {QStringLiteral("..\\..\\etc"), QStringLiteral("etc.doc")},
        {QStringLiteral("a\tb\x01") + QStringLiteral("c"), QStringLiteral("a b c.doc")},
        {QStringLiteral(" . "), QStringLiteral("document.doc")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SaveAsFile::ProposedName(c.title).toStdString(), c.name.toStdString());
    // A long title is cut to a name the file system takes.
    const QString longName = SaveAsFile::ProposedName(QStringLiteral("Щ").repeated(400));
    EXPECT_LE(longName.toUtf8().size(), 210);
    EXPECT_TRUE(longName.startsWith(QStringLiteral("Sht")));
}

TEST(SaveAsFileTest, HtmlPageWithoutLinksAndPictures)
{
    const QString body = QStringLiteral("<A name=top> &nbsp;</A><P>Чл. 1. <a href=\"?loadver=5tp=1#x\">Закон</A>"
                                        "<IMG src=\"f1.png\"><img/>текст<Abbr>съкр</Abbr><address>адрес</address></P>");
    EXPECT_EQ(SaveAsFile::StripLinksAndPictures(body),
              QStringLiteral(" &nbsp;<P>Чл. 1. Закон"
                             "текст<Abbr>съкр</Abbr><address>адрес</address></P>"));
    const QString page = SaveAsFile::HtmlPage(body, QStringLiteral("Закон <А> & Б"), QStringLiteral("Варникор"));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<HTML><HEAD><META name=\"GENERATOR\" content=\"Варникор\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("charset=utf-8")));
    EXPECT_TRUE(page.contains(QStringLiteral("<TITLE>Закон &lt;А&gt; &amp; Б</TITLE>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</BODY></HTML>")));
}

TEST(SaveAsFileTest, DefaultFolder)
{
    EXPECT_EQ(SaveAsFile::DefaultFolder(QString(), QStringLiteral("/home/u/Documents/")),
              QStringLiteral("/home/u/Documents/Varnikor/"));
    EXPECT_EQ(SaveAsFile::DefaultFolder(QStringLiteral("   "), QStringLiteral("/home/u")), QStringLiteral("/home/u/Varnikor/"));
    EXPECT_EQ(SaveAsFile::DefaultFolder(QStringLiteral("/srv/docs"), QStringLiteral("/home/u")), QStringLiteral("/srv/docs/"));
    EXPECT_EQ(SaveAsFile::DefaultFolder(QStringLiteral("C:\\Docs\\"), QStringLiteral("/home/u")), QStringLiteral("C:/Docs/"));
    EXPECT_EQ(SaveAsFile::FolderOf(QStringLiteral("/srv/docs/a.doc")), QStringLiteral("/srv/docs/"));
}

// Saving a document window of the demo library.
class SaveAsTest : public DocumentAreaTest {
protected:
    void SetUp() override
    {
        DocumentAreaTest::SetUp();
        // The user's documents folder is the test's own.
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
        QDir().mkpath(m_home.path() + QStringLiteral("/Documents"));
        modMsgBox::setInterceptor([this](const QString &text, int, const QString &title) {
            asked << title + QStringLiteral(": ") + text;
            return answers.isEmpty() ? modMsgBox::vbOK : answers.takeFirst();
        });
        frmSaveAs::setChooser([this](QWidget *, const QString &folder, const QString &proposed) {
            offered << folder + proposed;
            return choices.isEmpty() ? QString() : choices.takeFirst();
        });
        QGuiApplication::clipboard()->setText(QStringLiteral("пазя в буфера"));
        doc = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
        ASSERT_NE(doc, nullptr);
        out = m_home.path() + QStringLiteral("/out/");
        QDir().mkpath(out);
    }
    void TearDown() override
    {
        QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        frmSaveAs::setChooser(nullptr);
        DocumentAreaTest::TearDown();
        modMsgBox::setInterceptor(nullptr);
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // The plain copy's text, as the files must hold it.
    QString plainText()
    {
        EXPECT_TRUE(doc->QuickBuild());
        return SaveAsFile::PlainText(doc->WebBrowser2->document());
    }
    QString homePath() const { return m_home.path(); }
    QString saveAsDir() { return ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(SettingKey::SaveAsDir)); }

    frmDocument *doc = nullptr;
    QString out;
    QStringList offered, choices, asked;
    QList<int> answers;

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome, m_oldConfig;
};

TEST_F(SaveAsTest, EveryFormatReadsBackAsTheDocument)
{
    const QString expected = words(plainText());
    ASSERT_TRUE(expected.contains(QStringLiteral("Закон за облагането на микропредприятията")));
    // The first save starts in "Varnikor" under the documents folder with a Latin name from
    // the abbreviation, the issue and the date; saved elsewhere, that folder is not made.
    choices = {out + QStringLiteral("zomp.doc")};
    doc->showSaveAs();
    ASSERT_EQ(offered.size(), 1);
    const QString varnikor = QDir(homePath()).filePath(QStringLiteral("Documents/Varnikor/"));
    EXPECT_FALSE(QFileInfo::exists(varnikor));
    EXPECT_EQ(offered.first(), varnikor + SaveAsFile::ProposedName(doc->SaveAsTitle()));
    EXPECT_EQ(doc->SaveAsTitle(), doc->Abr + QStringLiteral(" - DV ") + QString::number(doc->dv) + QStringLiteral(" ot ")
                                      + doc->sDate);
    EXPECT_TRUE(offered.first().contains(QStringLiteral("zomp - DV"))) << offered.first().toStdString();
    EXPECT_EQ(saveAsDir(), out);

    // Word: RTF, every font Cyrillic, read back by unrtf.
    const QByteArray rtf = readAll(out + QStringLiteral("zomp.doc"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("fcharset204"));
    EXPECT_FALSE(rtf.contains("fcharset0"));
    EXPECT_EQ(words(unrtfText(out + QStringLiteral("zomp.doc"))), expected);

    // HTML: UTF-8 with its charset, no links or pictures, the title; shown, the same text.
    offered.clear();
    choices = {out + QStringLiteral("zomp.HTM")};
    doc->showSaveAs();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered.first().startsWith(out)); // the folder of the last save
    const QString html = QString::fromUtf8(readAll(out + QStringLiteral("zomp.HTM")));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<HTML><HEAD><META name=\"GENERATOR\" content=\"")
                                + Texts::Get(QStringLiteral("TXT_NAME")) + QStringLiteral("\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("charset=utf-8")));
    EXPECT_TRUE(html.contains(QStringLiteral("<TITLE>") + SaveAsFile::SaveTitle(doc->SaveAsTitle()) + QStringLiteral("</TITLE>")));
    EXPECT_FALSE(html.contains(QRegularExpression(QStringLiteral("<(a|img)[\\s>]"), QRegularExpression::CaseInsensitiveOption)));
    QTextDocument shown;
    shown.setHtml(html);
    EXPECT_EQ(words(shown.toPlainText()), expected);

    // Text: UTF-8, the plain copy's text exactly.
    choices = {out + QStringLiteral("zomp.txt")};
    doc->showSaveAs();
    const QString text = QString::fromUtf8(readAll(out + QStringLiteral("zomp.txt")));
    EXPECT_EQ(text, plainText() + QLatin1Char('\n'));
    EXPECT_FALSE(text.contains(QChar(0xFFFC)));
    EXPECT_FALSE(text.contains(QChar(0x00A0)));

    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
    // The user's clipboard is as it was; the save window is gone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("пазя в буфера"));
    flushDeletes();
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmSaveAs")).isEmpty());
}

TEST_F(SaveAsTest, APictureOfThePageGoesIntoTheWordFileAtItsSizeAndPlace)
{
    // The current version of act 4 shows a scheme (a GIF of the library's stored files) in its
    // article 10, at its own size.
    doc = openDocumentWindow(1011, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(doc, nullptr);
    const QString expected = words(plainText());
    const QImage stored(StoredFiles::TempFolder() + QStringLiteral("/fshema.gif"));
    ASSERT_FALSE(stored.isNull());
    choices = {out + QStringLiteral("taksi.doc")};
    doc->showSaveAs();
    const QByteArray rtf = readAll(out + QStringLiteral("taksi.doc"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4")
                                 .arg(stored.width())
                                 .arg(stored.height())
                                 .arg(stored.width() * 15)
                                 .arg(stored.height() * 15)
                                 .toLatin1()));

    const UnrtfReading back(out + QStringLiteral("taksi.doc"));
    ASSERT_EQ(back.pictures.size(), 1) << back.html.toStdString();
    const QImage read(back.pictures.first());
    EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32), stored.convertToFormat(QImage::Format_ARGB32));
    // In its place: after the sentence that announces it, before the next article; the text
    // around it all there.
    QString html = back.html;
    html.replace(QStringLiteral("<img src=\"pict001.png\">"), QStringLiteral(" [pict001] "));
    QTextDocument shown;
    shown.setHtml(html);
    const QString text = words(shown.toPlainText());
    EXPECT_TRUE(text.contains(QStringLiteral("показан на схемата: [pict001] Чл. 11."))) << text.toStdString();
    QString withoutPicture = text;
    EXPECT_EQ(withoutPicture.remove(QStringLiteral(" [pict001]")), expected);
}

TEST_F(SaveAsTest, TheFirstSaveRemembersTheFolderOfferedFirst)
{
    ASSERT_TRUE(saveAsDir().trimmed().isEmpty());
    const QString varnikor = QDir(homePath()).filePath(QStringLiteral("Documents/Varnikor/"));
    choices = {varnikor + QStringLiteral("a.txt")};
    doc->showSaveAs();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered.first().startsWith(varnikor));
    EXPECT_TRUE(QFileInfo::exists(varnikor + QStringLiteral("a.txt")));
    EXPECT_EQ(saveAsDir(), varnikor);
}

TEST_F(SaveAsTest, TheOfferedFolderIsMadeOnlyByASaveInIt)
{
    const QString varnikor = QDir(homePath()).filePath(QStringLiteral("Documents/Varnikor/"));
    // Cancelled: offered, not made (the program folder of the test is apart from the home).
    doc->showSaveAs();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered.first().startsWith(varnikor));
    EXPECT_FALSE(QFileInfo::exists(varnikor));
    // A write that fails leaves no folder behind either.
    choices = {varnikor + QStringLiteral("a.doc")};
    answers = {modMsgBox::vbOK};
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = before;
    full.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    doc->showSaveAs();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_EQ(asked.size(), 1) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(varnikor));
}

TEST(SaveAsDialog, StartsAboveAFolderNotMadeYet)
{
    QTemporaryDir home;
    const QString documents = home.path() + QStringLiteral("/Documents/");
    ASSERT_TRUE(QDir().mkpath(documents));
    const struct {
        QString folder, existing, missing;
    } cases[] = {
        {documents, documents, QString()},
        {documents + QStringLiteral("Varnikor/"), documents, QStringLiteral("Varnikor/")},
        {documents + QStringLiteral("a/b"), documents, QStringLiteral("a/b/")},
    };
    for (const auto &c : cases) {
        const SaveAsFile::DialogStart start = SaveAsFile::StartOf(c.folder);
        EXPECT_EQ(start.existing, c.existing) << c.folder.toStdString();
        EXPECT_EQ(start.missing, c.missing) << c.folder.toStdString();
    }
    // The dialog itself: in the documents folder, the name inside the folder to be made.
    QString shownIn, selected;
    whenModalShown<QFileDialog>([&](QFileDialog *d) {
        shownIn = d->directory().absolutePath();
        selected = d->selectedFiles().value(0);
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
    });
    const QString path = frmSaveAs::AskWithDialog(nullptr, documents + QStringLiteral("Varnikor/"), QStringLiteral("zomp.doc"));
    EXPECT_EQ(shownIn + QLatin1Char('/'), documents);
    EXPECT_EQ(selected, documents + QStringLiteral("Varnikor/zomp.doc"));
    EXPECT_EQ(path, documents + QStringLiteral("Varnikor/zomp.doc"));
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("Varnikor")));
}

TEST_F(SaveAsTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    const QString path = out + QStringLiteral("old.txt");
    ASSERT_TRUE(writeAll(path, "стар файл"));
    // No: the dialog again, here cancelled; the old file stays.
    choices = {path};
    answers = {modMsgBox::vbNo};
    doc->showSaveAs();
    EXPECT_EQ(offered.size(), 2);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringLiteral("Файла съществува: Файл с избраното име вече съществува. Да изтрия ли старият файл?"));
    EXPECT_EQ(readAll(path), QByteArray("стар файл"));
    // Yes: replaced.
    choices = {path};
    answers = {modMsgBox::vbYes};
    doc->showSaveAs();
    EXPECT_EQ(QString::fromUtf8(readAll(path)), plainText() + QLatin1Char('\n'));
    // Cancel writes nothing.
    offered.clear();
    doc->showSaveAs();
    EXPECT_EQ(offered.size(), 1);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("old.txt")});
}

// A disk that fills up while the file is written (a file-size limit on the process): the
// error, the old file whole, no part of the new one left beside it.
TEST_F(SaveAsTest, AFullDiskIsShownAndLeavesTheOldFile)
{
    const QString path = out + QStringLiteral("old.doc");
    ASSERT_TRUE(writeAll(path, "стар"));
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = before;
    full.rlim_cur = 4096; // far below the RTF of the act
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    choices = {path};
    answers = {modMsgBox::vbYes, modMsgBox::vbOK};
    doc->showSaveAs();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_EQ(asked.size(), 2) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(asked.at(1).contains(Texts::Get(QStringLiteral("TXT_SAVEAS_ERROR")))) << asked.at(1).toStdString();
    // The reason in Bulgarian, from the system's error code.
    EXPECT_TRUE(asked.at(1).endsWith(Decl::FileErrorReason(EFBIG))) << asked.at(1).toStdString();
    EXPECT_FALSE(asked.at(1).contains(QStringLiteral("Unknown error"))) << asked.at(1).toStdString();
    EXPECT_EQ(offered.size(), 2); // the dialog came back, here cancelled
    EXPECT_EQ(readAll(path), QByteArray("стар"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.doc")});
}

TEST_F(SaveAsTest, AFailedWriteIsShownAndLeavesTheOldFile)
{
    // A name whose separators lead into a folder that does not exist: an error, nothing made.
    choices = {out + QStringLiteral("няма/такава/папка.doc")};
    doc->showSaveAs();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(Texts::Get(QStringLiteral("TXT_SAVEAS_ERROR")))) << asked.first().toStdString();
    EXPECT_EQ(offered.size(), 2); // the dialog came back
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("няма")));

    // A read-only folder holding the old file: the error, the old file whole, no leftovers.
    const QString path = out + QStringLiteral("old.doc");
    ASSERT_TRUE(writeAll(path, "стар"));
    ASSERT_TRUE(QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const PermissionBitsHold bits;
    if (!bits.holds() || writeAll(out + QStringLiteral("probe"), "x"))
        GTEST_SKIP() << "the folder's permission bits do not bind this process";
    asked.clear();
    offered.clear();
    choices = {path, out + QStringLiteral("other.doc")};
    answers = {modMsgBox::vbYes, modMsgBox::vbOK, modMsgBox::vbOK};
    doc->showSaveAs();
    EXPECT_EQ(offered.size(), 3);
    EXPECT_EQ(asked.size(), 3) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(readAll(path), QByteArray("стар"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.doc")});
}

} // namespace
