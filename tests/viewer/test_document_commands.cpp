// The commands on a document window's page: print and preview with the document's own header
// and footer, the popup menu, and where the keys go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "tests/common/DocumentArea.h"
#include "platform/HtmlView.h"
#include "platform/PagePainter.h"
#include "tests/common/PdfText.h"
#include "tests/common/QStringPrint.h"
#include "viewer/SaveAsFile.h"
#include "tests/common/WhenShown.h"
#include "core/clsOptions.h"
#include "viewer/frmDocument.h"
#include "search/frmSearch.h"
#include "viewer/frmWBFind.h"
#include "platform/modMsgBox.h"
#include "core/modReg.h"

namespace {

class DocumentCommandsTest : public DocumentAreaTest {
protected:
    void SetUp() override
    {
        DocumentAreaTest::SetUp();
        // Typing goes on in the program's search window, as the main window sends it there.
        mainWindow.onTyped = [](const QString &typed) { frmSearch::TypeOn(typed); };
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        modMsgBox::setInterceptor([this](const QString &text, int, const QString &) {
            asked << text;
            return modMsgBox::vbOK;
        });
    }
    void TearDown() override
    {
        if (frmSearch *s = searchWindow())
            s->bGoClose = true;
        DocumentAreaTest::TearDown();
        modMsgBox::setInterceptor(nullptr);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    static frmSearch *searchWindow() { return frmSearch::existing(); }
    static void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                      const QString &text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(target, &e);
    }

    QStringList asked;

private:
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
};

// A document printed to a high-resolution PDF: the whole title in the header of every page,
// "Страница k от N" in the footer of page k, and every word of the page in the body.
TEST_F(DocumentCommandsTest, PrintCarriesTheTitleAndThePageNumbers)
{
    frmDocument *doc = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->canPrint());
    const QString setupBefore = PageSetup::current().header;
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_PDF"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("doc.pdf")));
    PageSetup::applyTo(PageSetup::current(), &printer);
    ASSERT_GE(printer.resolution(), 600);
    const int pages = doc->printTo(&printer);
    ASSERT_GT(pages, 1);
    // In the order drawn: the header, the footer, then the body of the page.
    const QStringList text = pdfPagesText(printer.outputFileName(), false);
    ASSERT_EQ(text.size(), pages) << "pdftotext (poppler-utils) must be installed";
    const QString footer = Texts::Get(QStringLiteral("TXT_NAME")) + QStringLiteral(" Страница %1 от ") + QString::number(pages);
    QStringList body;
    for (int k = 1; k <= pages; ++k) {
        QStringList lines = text.at(k - 1).split(QLatin1Char('\n'));
        lines.removeIf([](const QString &l) { return l.trimmed().isEmpty(); });
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.at(0).simplified(), doc->Title.simplified()) << "page " << k;
        EXPECT_EQ(lines.at(1).simplified(), footer.arg(k));
        // Qt's text layout also draws the last line of a paragraph that goes on from the page
        // before, clipped away: invisible on paper, but in the file.
        int first = 2;
        if (k > 1 && !body.isEmpty() && lines.at(2).simplified() == body.last())
            first = 3;
        for (int i = first; i < lines.size(); ++i)
            body << lines.at(i).simplified();
    }
    QString shown = doc->WebBrowser1->document()->toPlainText();
    shown.replace(QChar(0x00A0), QLatin1Char(' '));
    shown.remove(QChar(0xFFFC));
    EXPECT_EQ(body.join(QLatin1Char(' ')).simplified(), shown.simplified());
    // The user's page setup is as it was: the header and footer were this print's own.
    EXPECT_EQ(PageSetup::current().header, setupBefore);
}

TEST_F(DocumentCommandsTest, PreviewShowsThePagesAndLeavesThePageSetup)
{
    const QString key = QStringLiteral("Software\\Microsoft\\Internet Explorer\\PageSetup");
    ASSERT_TRUE(modReg::SetRegString(modReg::HKEY_CURRENT_USER, key, QStringLiteral("header"), QStringLiteral("мой")));
    ASSERT_TRUE(modReg::SetRegString(modReg::HKEY_CURRENT_USER, key, QStringLiteral("footer"), QString()));
    frmDocument *doc = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(doc, nullptr);
    int previewPages = -1;
    whenModalShown<QPrintPreviewDialog>([&](QPrintPreviewDialog *d) {
        if (auto *w = d->findChild<QPrintPreviewWidget *>())
            previewPages = w->pageCount();
        d->reject();
    });
    doc->HTMLMenu_Click(3);
    QPrinter printer(QPrinter::HighResolution);
    PageSetup::applyTo(PageSetup::current(), &printer);
    EXPECT_EQ(previewPages, PagePainter(doc->WebBrowser1->document(), doc->PrintHeaderCodes(), doc->PrintFooterCodes())
                                .pageCount(&printer));
    EXPECT_GT(previewPages, 1);
    EXPECT_EQ(PageSetup::current().header, QStringLiteral("мой"));
    EXPECT_EQ(PageSetup::current().footer, QString());
    EXPECT_TRUE(asked.isEmpty());
    // Cancelling the print dialog prints nothing and says nothing.
    whenModalShown<QPrintDialog>([](QPrintDialog *d) { d->reject(); });
    doc->HTMLMenu_Click(4);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(DocumentCommandsTest, CodesOfHeaderAndFooterAndTitles)
{
    frmDocument *doc = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->PrintHeaderCodes(), QStringLiteral("&b") + doc->Title);
    EXPECT_EQ(doc->PrintFooterCodes(), Texts::Get(QStringLiteral("TXT_NAME")) + QStringLiteral(" &bСтраница &p от &P"));
    // An "&" of the title is printed as it stands.
    doc->Title = QStringLiteral("Закон & правилник");
    const PagePainter p(nullptr, QString(), QString());
    EXPECT_EQ(p.expand(doc->PrintHeaderCodes(), 1, 1).right, QStringLiteral("Закон & правилник"));
    EXPECT_EQ(doc->SaveAsTitle(), doc->Abr + QStringLiteral(" - DV ") + QString::number(doc->dv) + QStringLiteral(" ot ")
                                      + doc->sDate);
    frmDocument *single = openDocumentWindow(101, QStringLiteral("3"), QStringLiteral("top"));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->SaveAsTitle(), single->Title);

    // A window without a document cannot be printed; the message says so.
    QPointer<frmDocument> empty = new frmDocument();
    empty->showForm(false);
    empty->load();
    EXPECT_FALSE(empty->canPrint());
    empty->mnuPrint();
    empty->mnuPreview();
    EXPECT_EQ(asked, QStringList({Texts::Get(QStringLiteral("TXT_DOCVIEW_PR_NOT_ALLOWED")),
                                  Texts::Get(QStringLiteral("TXT_DOCVIEW_PP_NOT_ALLOWED"))}));
}

TEST_F(DocumentCommandsTest, PopupMenuItems)
{
    frmDocument *doc = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(doc, nullptr);
    const QList<QAction *> items = doc->mnuHTML->actions();
    QStringList captions;
    for (QAction *a : items)
        captions << a->text();
    EXPECT_EQ(captions, QStringList({QStringLiteral("Копирай"), QStringLiteral("Запиши като..."),
                                     QStringLiteral("Форматиране на страница"), QStringLiteral("Предпечатен изглед"),
                                     QStringLiteral("Печат"), QStringLiteral("Въведи случай"), QStringLiteral("Бележки")}));
    EXPECT_FALSE(items.at(2)->isVisible());
    // The hidden item does nothing; an index without an item neither.
    doc->HTMLMenu_Click(2);
    doc->HTMLMenu_Click(17);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(FormRegistry::snapshot().size(), 1);
    // Copy puts the selection on the clipboard.
    HtmlTextRange r = doc->WebBrowser1->Document()->createTextRange();
    ASSERT_TRUE(r.findText(QStringLiteral("микропредприятията")));
    r.select();
    doc->HTMLMenu_Click(0);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("микропредприятията"));
    // The browser's own menu never shows; ours pops up.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20), doc->WebBrowser1->viewport()->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(doc->WebBrowser1->viewport(), &menu);
    EXPECT_TRUE(doc->mnuHTML->isVisible());
    EXPECT_TRUE(items.at(0)->isEnabled());
    doc->mnuHTML->hide();
}

TEST_F(DocumentCommandsTest, TypingGoesToTheSearchAndNavigationKeysStay)
{
    frmDocument *doc = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(doc, nullptr);
    QTreeWidget *tree = doc->TreeView1;
    tree->setFocus();
    tree->expandAll();
    tree->setCurrentItem(tree->topLevelItem(0));
    // Arrows and paging keys move in the tree and open nothing.
    press(tree, Qt::Key_Down);
    EXPECT_NE(tree->currentItem(), tree->topLevelItem(0));
    press(doc->WebBrowser1, Qt::Key_PageDown);
    press(doc->cboVersion, Qt::Key_Up);
    EXPECT_EQ(searchWindow(), nullptr);

    // A letter in the page brings the search window up with the letter in its query box.
    press(doc->WebBrowser1, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("з"));
    frmSearch *s = searchWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->txtSearch->text(), QStringLiteral("з"));
    // From the tree and the versions list too; a capital with Shift as well.
    press(tree, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("А"));
    press(doc->cboVersion, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("к"));
    EXPECT_EQ(s->txtSearch->text(), QStringLiteral("зАк"));

    // Back in the page, typing goes on after the query the search window kept, even when the
    // window system reports the search window's activation only after the first letter.
    area->show();
    area->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_FALSE(s->isActiveWindow());
    press(doc->WebBrowser1, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("о"));
    QCoreApplication::processEvents();
    press(s->txtSearch, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("н"));
    EXPECT_EQ(s->txtSearch->text(), QStringLiteral("зАкон"));
}

TEST_F(DocumentCommandsTest, CtrlFOpensFindInPage)
{
    frmDocument *doc = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(doc, nullptr);
    // On the tree.
    press(doc->TreeView1, Qt::Key_F, Qt::ControlModifier);
    auto open = FormRegistry::byClass(QStringLiteral("frmWBFind"));
    ASSERT_EQ(open.size(), 1);
    open.first()->unload();
    flushDeletes();
    // In the page (reported by the customizer).
    press(doc->WebBrowser1, Qt::Key_F, Qt::ControlModifier);
    QCoreApplication::processEvents();
    open = FormRegistry::byClass(QStringLiteral("frmWBFind"));
    ASSERT_EQ(open.size(), 1);
    auto *f = static_cast<frmWBFind *>(open.first());
    EXPECT_EQ(f->finder().document(), doc->WebBrowser1->Document());
    EXPECT_EQ(searchWindow(), nullptr); // the letter F went nowhere else
}

} // namespace
