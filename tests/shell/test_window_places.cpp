// Where windows open in the main window: result lists active and clear of the search
// window, cascading; floating windows over the working area, off the menus, near what
// opened them; a window opened from another in front of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMap>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QTest>

#include "navigation/frmDocSelect.h"
#include "platform/WindowPlaces.h"
#include "platform/modMsgBox.h"
#include "references/LinksCommands.h"
#include "references/frmDocVersions.h"
#include "references/frmDocVersionsComp.h"
#include "search/frmDictionary.h"
#include "search/frmResult.h"
#include "search/frmSearch.h"
#include "shell/ProgramWiring.h"
#include "shell/frmMDIForm.h"
#include "tests/common/ActiveWindow.h"
#include "tests/common/FlushDeletes.h"
#include "tests/common/WhenShown.h"
#include "tests/shell/ShellFixture.h"
#include "viewer/frmDocument.h"
#include "viewer/frmWBFind.h"

namespace {

struct Program : ShellHome {
    frmMDIForm *m = nullptr;
    explicit Program(const QRect &place = QRect(0, 0, 1280, 960))
    {
        ProgramWiring::install();
        EXPECT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
        m = modMain::mainWindow();
        if (!m)
            return;
        m->showNormal();
        m->setGeometry(place);
        m->activateWindow();
        flushDeletes();
    }
};

// A search for word from the search window, as its button runs it; the list it opened.
frmResult *searchFor(const QString &word)
{
    frmSearch::ShowSearch();
    frmSearch *s = frmSearch::instance();
    if (!s || !hasTheKeys(s))
        return nullptr;
    s->txtSearch->setText(word);
    s->Command1_Click();
    if (!QTest::qWaitFor([s] { return !s->isSearching(); }, 20000))
        return nullptr;
    flushDeletes();
    return s->lastResult();
}

QRect onScreen(QMdiSubWindow *sub)
{
    return QRect(sub->parentWidget()->mapToGlobal(sub->pos()), sub->size());
}

} // namespace

// Each list opens active with the focus in its rows, one step down and right of the one
// before; the search window stays beside it where there is room and goes where there is none.
TEST(WindowPlaces, SearchResultsOpenActiveClearOfTheSearchWindowAndCascade)
{
    const struct {
        const char *main;
        QRect place;
        bool searchStays;
    } cases[] = {
        {"a large main window", QRect(0, 0, 1280, 960), true},
        {"a small main window", QRect(0, 0, 700, 520), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.main);
        Program p(c.place);
        ASSERT_NE(p.m, nullptr);
        QList<frmResult *> lists;
        for (const char *word : {"облагане", "такси"}) {
            frmResult *r = searchFor(QString::fromUtf8(word));
            ASSERT_NE(r, nullptr) << word;
            lists.append(r);
            frmSearch *s = frmSearch::instance();
            EXPECT_TRUE(hasTheKeys(p.m)) << word;
            EXPECT_EQ(p.m->mdiArea->activeSubWindow(), r->subWindow()) << word;
            EXPECT_TRUE(r->ListView1->hasFocus()) << word;
            EXPECT_EQ(s->isVisible(), c.searchStays) << word;
            if (s->isVisible()) {
                EXPECT_FALSE(s->frameGeometry().intersects(onScreen(r->subWindow()))) << word;
            }
        }
        // The next one a step further, or back at the top left where the step would leave the area.
        const int step = WindowPlaces::step(lists[1]->subWindow());
        const QRect room(QPoint(0, 0), p.m->mdiArea->viewport()->size());
        const QPoint next = lists[0]->subWindow()->pos() + QPoint(step, step);
        EXPECT_EQ(lists[1]->subWindow()->pos(), room.contains(QRect(next, lists[1]->subWindow()->size())) ? next : QPoint(0, 0));
    }
}

// A document opened from a result list comes in front of the search window: the search
// window steps aside from it, or goes when there is no room beside it.
TEST(WindowPlaces, ADocumentOpenedFromTheResultsIsNotCoveredByTheSearchWindow)
{
    Program p(QRect(0, 0, 1280, 960));
    ASSERT_NE(p.m, nullptr);
    frmResult *r = searchFor(QStringLiteral("облагане"));
    ASSERT_NE(r, nullptr);
    frmSearch *s = frmSearch::instance();
    // The search window over the middle of the area, where the document opens.
    s->show();
    s->move(WindowPlaces::workingArea().center() - QPoint(s->width() / 2, s->height() / 2));
    flushDeletes();
    r->ListView1->setCurrentIndex(r->ListView1->model()->index(1, 0));
    r->cmdOpen_Click();
    flushDeletes();
    frmDocument *doc = nullptr;
    for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocument")))
        doc = static_cast<frmDocument *>(f);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->subWindow(), nullptr);
    if (s->isVisible()) {
        EXPECT_FALSE(s->frameGeometry().intersects(onScreen(doc->subWindow())));
    }
}

// The dictionary without a stored place, and with the one the program stored when it opened
// over the menus: each time over the working area, below the menus and the toolbar.
TEST(WindowPlaces, TheDictionaryOpensOverTheWorkingAreaNotTheMenus)
{
    for (const char *stored : {"", "100"}) {
        SCOPED_TRACE(stored);
        Program p;
        ASSERT_NE(p.m, nullptr);
        clsOptions &o = ModStaticOptions::GetOptions();
        o.setDBProperty(QStringLiteral("OPT_Dictionary_TOP"), QString::fromLatin1(stored));
        o.setDBProperty(QStringLiteral("OPT_Dictionary_LEFT"), QString::fromLatin1(stored));
        frmDictionary *d = frmDictionary::ShowMe(*ModStaticOptions::GetOptions().DB());
        ASSERT_NE(d, nullptr);
        const QRect area = WindowPlaces::workingArea();
        EXPECT_FALSE(d->frameGeometry().intersects(WindowPlaces::menuBand()));
        EXPECT_TRUE(area.contains(d->frameGeometry().topLeft())) << d->frameGeometry().x() << "," << d->frameGeometry().y();
        d->unload();
        flushDeletes();
    }
}

// The comparison from the Links menu opens near its document; the version history, asked
// for a comparison or a version, makes way for it.
TEST(WindowPlaces, AComparisonOpensNearItsDocumentAndInFrontOfTheHistory)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    ASSERT_EQ(p.m->docNavigate({1003, QStringLiteral("1"), QStringLiteral("top"), QString()}), 1);
    auto *act = qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1003")));
    ASSERT_NE(act, nullptr);
    act->subWindow()->showNormal();
    act->subWindow()->setGeometry(40, 30, 600, 400);
    act->focusForm();
    frmDocVersionsComp *comp = LinksCommands::openComparisonFor(QStringLiteral("V1003"));
    ASSERT_NE(comp, nullptr);
    const int step = WindowPlaces::step(comp->subWindow());
    EXPECT_EQ(comp->subWindow()->pos(), QPoint(40 + step, 30 + step));

    act->focusForm();
    frmDocVersions *history = LinksCommands::openHistoryFor(QStringLiteral("V1003"));
    ASSERT_NE(history, nullptr);
    EXPECT_FALSE(history->frameGeometry().intersects(WindowPlaces::menuBand()));
    history->ListView1->setCurrentRow(1);
    QPointer<frmDocVersionsComp> fromHistory = history->cmdCompare_Click();
    ASSERT_TRUE(fromHistory);
    EXPECT_FALSE(history->isVisible());
    EXPECT_TRUE(hasTheKeys(p.m));
    EXPECT_EQ(p.m->mdiArea->activeSubWindow(), fromHistory->subWindow());
    // The Links menu brings the history back.
    act->focusForm();
    EXPECT_EQ(LinksCommands::openHistoryFor(QStringLiteral("V1003")), history);
    EXPECT_TRUE(history->isVisible());
}

// Every dialog says it is one: the dialog type, a title and a close box, no minimise or
// maximise box (a window manager would minimise the main window with it), and a fixed
// border where the dialog has one.
TEST(Dialogs, HaveNoMinimiseOrMaximiseBoxAndAFixedBorder)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    ASSERT_EQ(p.m->docNavigate({1003, QStringLiteral("1"), QStringLiteral("top"), QString()}), 1);
    auto *act = qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1003")));
    ASSERT_NE(act, nullptr);
    struct Seen {
        Qt::WindowFlags flags;
        bool fixed = false;
    };
    auto look = [](QWidget *w) { return Seen{w->windowFlags(), w->minimumSize() == w->maximumSize()}; };
    QMap<QString, Seen> seen;

    modMsgBox::setInterceptor(nullptr);
    whenModalShown<QDialog>([&](QDialog *d) {
        seen.insert(QStringLiteral("message box"), look(d));
        d->reject();
    });
    modMsgBox::MessageBox(QStringLiteral("Съобщение"), modMsgBox::vbOKOnly);

    whenShown<frmDocSelect>([] { return qobject_cast<frmDocSelect *>(FormRegistry::byClass(QStringLiteral("frmDocSelect")).value(0)); },
                            [&](frmDocSelect *d) {
                                seen.insert(QStringLiteral("picker"), look(d));
                                d->CancelButton_Click();
                            });
    frmDocSelect::pick(QStringLiteral("Дело"));

    act->focusForm();
    act->callLocalFind();
    auto *find = qobject_cast<frmWBFind *>(FormRegistry::byClass(QStringLiteral("frmWBFind")).value(0));
    ASSERT_NE(find, nullptr);
    seen.insert(QStringLiteral("find"), look(find));
    find->unload();

    whenModalShown<QPrintPreviewDialog>([&](QPrintPreviewDialog *d) {
        Seen s = look(d);
        s.fixed = true;   // a preview keeps its resizable border
        seen.insert(QStringLiteral("print preview"), s);
        d->reject();
    });
    act->mnuPreview();

    ASSERT_EQ(seen.size(), 4);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it->flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(it->flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(it->flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(it->flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(it->fixed);
    }
}
