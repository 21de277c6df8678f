// Find in page: the steps up and down over a Cyrillic page, and the find window around them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/HtmlView.h"
#include "viewer/PageFind.h"
#include "core/ProgramState.h"
#include "tests/common/QStringPrint.h"
#include "tests/common/TestHome.h"
#include "core/clsOptions.h"
#include "search/frmSearch.h"
#include "tests/common/SearchingMainWindow.h"
#include "viewer/frmWBFind.h"
#include "platform/modMsgBox.h"

namespace {

// "закон" opens the page and closes it; "законът" holds it; "ЗАКОН" differs in case only.
const QString kPage = QStringLiteral("<p>закон и законът,</p><p>ЗАКОН; Чл.&nbsp;5 и закон</p>");

struct Step {
    PageFind::Direction direction;
    int occurrence; // of the text in the page's raw text, from 0; -1 for a miss
};

struct Case {
    const char *name;
    const char *text;
    bool wholeWord;
    bool matchCase;
    QList<Step> steps;
};

// Start of the n-th occurrence of what in the view's text, folding case unless matchCase.
int occurrenceAt(HtmlView &view, const QString &what, int n, bool matchCase)
{
    const QString raw = view.Document()->createTextRange().text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int from = 0;
    for (int i = 0;; ++i) {
        const int at = raw.indexOf(what, from, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
        if (at < 0 || i == n)
            return at;
        from = at + 1;
    }
}

TEST(PageFindTest, StepsUpAndDown)
{
    constexpr auto Up = PageFind::Up;
    constexpr auto Down = PageFind::Down;
    // Occurrences of "закон" without regard to case: 0 (start of page), 1 (in "законът"),
    // 2 "ЗАКОН", 3 (end of page).
    const QList<Case> cases = {
        // The first step searches the whole page: the hit at its very start is found.
        {"whole words down, then back up after the end", "закон", true, false,
         {{Down, 0}, {Down, 2}, {Down, 3}, {Down, -1}, {Down, -1}, {Up, 3}, {Up, 2}}},
        {"inside longer words too", "закон", false, false, {{Down, 0}, {Down, 1}, {Down, 2}, {Down, 3}, {Down, -1}}},
        {"up from the end, then down after the start", "закон", true, false,
         {{Up, 3}, {Up, 2}, {Up, 0}, {Up, -1}, {Down, 0}}},
        {"letter case must match", "закон", true, true, {{Down, 0}, {Down, 3}, {Down, -1}}},
        {"capitals fold to small letters", "ЗаКоН", true, false, {{Down, 0}, {Down, 2}}},
        {"a word found only inside a longer one", "законъ", true, false, {{Down, -1}}},
        {"a no-break space matches a space", "Чл. 5", false, false, {{Down, 0}, {Down, -1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HtmlView view;
        view.showHtml(kPage);
        PageFind find;
        find.setDocument(view.Document());
        const QString text = QString::fromUtf8(c.text);
        for (const Step &s : c.steps) {
            const bool hit = find.step(text, s.direction, c.wholeWord, c.matchCase);
            ASSERT_EQ(hit, s.occurrence >= 0);
            EXPECT_EQ(find.found(), hit);
            if (!hit)
                continue;
            const QString needle = text == QStringLiteral("Чл. 5") ? QStringLiteral("Чл.\u00a05") : text;
            const int expected = occurrenceAt(view, needle, s.occurrence, false);
            ASSERT_GE(expected, 0);
            EXPECT_EQ(find.range().start(), expected);
            // The hit is selected in the page.
            EXPECT_EQ(view.textCursor().selectionStart(), expected);
            EXPECT_EQ(view.textCursor().selectedText().size(), text.size());
            EXPECT_EQ(find.lastHit(), text);
        }
    }
}

// The find window: the keyword of the global search searched at once, the last text offered
// otherwise, the button following the box, the end message, Esc.
class FindWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramState::instance().reset();
        MainWindow::set(&mainWindow);
        modMsgBox::setInterceptor([this](const QString &text, int, const QString &) {
            messages << text;
            return modMsgBox::vbOK;
        });
        view.showHtml(kPage);
    }
    void TearDown() override
    {
        for (VForm *f : FormRegistry::snapshot()) {
            if (auto *s = qobject_cast<frmSearch *>(f))
                s->bGoClose = true;
            f->unload();
        }
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        modMsgBox::setInterceptor(nullptr);
        MainWindow::set(nullptr);
        ProgramState::instance().reset();
    }

    SearchingMainWindow mainWindow;
    TestHome home;
    HtmlView view;
    QStringList messages;
};

TEST_F(FindWindowTest, KeywordOfTheGlobalSearchIsFoundAtOnce)
{
    frmSearch *search = frmSearch::instance();
    ASSERT_NE(search, nullptr);
    search->keyword = QStringLiteral("ЗАКОН");
    frmWBFind *f = frmWBFind::ShowFindInDocument(view.Document(), nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Търсене в текущия документ"));
    EXPECT_EQ(f->txtFind->text(), QStringLiteral("ЗАКОН"));
    EXPECT_TRUE(f->optDirection[1]->isChecked());
    EXPECT_TRUE(f->finder().found());
    EXPECT_EQ(view.textCursor().selectionStart(), 0);
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("закон"));
    EXPECT_EQ(f->cmdFind->text(), Texts::Get(QStringLiteral("TXT_LOCALSEARCH_NEXT")));
    EXPECT_EQ(ProgramState::instance().sLastFind, QStringLiteral("ЗАКОН"));
    // The one find window is reused.
    EXPECT_EQ(frmWBFind::ShowFindInDocument(view.Document(), nullptr), f);
    EXPECT_EQ(FormRegistry::byClass(QStringLiteral("frmWBFind")).size(), 1);

    // Esc closes it and the next document opened from the search no longer searches at once.
    QPointer<frmWBFind> guard(f);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(f->txtFind, &esc);
    EXPECT_TRUE(search->keyword.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FindWindowTest, WithoutKeywordTheLastTextWaitsForEnter)
{
    ProgramState::instance().sLastFind = QStringLiteral("закон");
    frmWBFind *f = frmWBFind::ShowFindInDocument(view.Document(), nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->txtFind->text(), QStringLiteral("закон"));
    EXPECT_FALSE(view.textCursor().hasSelection());
    EXPECT_EQ(f->cmdFind->text(), Texts::Get(QStringLiteral("TXT_LOCALSEARCH_SEARCH")));

    // Enter is the find button.
    f->chkWholeWord->setChecked(true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(f->txtFind, &enter);
    EXPECT_EQ(view.textCursor().selectionStart(), 0);
    f->cmdFind->click();
    f->cmdFind->click();
    EXPECT_EQ(view.textCursor().selectionStart(), occurrenceAt(view, QStringLiteral("закон"), 3, false));
    EXPECT_TRUE(messages.isEmpty());
    // Past the last one: the end message, and again.
    f->cmdFind->click();
    f->cmdFind->click();
    EXPECT_EQ(messages, QStringList(2, Texts::Get(QStringLiteral("TXT_LOCALSEARCH_COMPLETE"))));
    EXPECT_FALSE(f->finder().found());
    // Up after the end finds the last one.
    f->optDirection[0]->setChecked(true);
    f->cmdFind->click();
    EXPECT_EQ(view.textCursor().selectionStart(), occurrenceAt(view, QStringLiteral("закон"), 3, false));

    // An empty box disables the button; typing again brings it back as "search".
    f->txtFind->clear();
    EXPECT_FALSE(f->cmdFind->isEnabled());
    f->txtFind->setText(QStringLiteral("и"));
    EXPECT_TRUE(f->cmdFind->isEnabled());
    EXPECT_EQ(f->cmdFind->text(), Texts::Get(QStringLiteral("TXT_LOCALSEARCH_SEARCH")));
}

TEST_F(FindWindowTest, ClosesWithItsPage)
{
    auto *page = new HtmlView;
    page->showHtml(kPage);
    QPointer<frmWBFind> f = frmWBFind::ShowFindInDocument(page->Document(), nullptr);
    ASSERT_FALSE(f.isNull());
    delete page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}

} // namespace
