/*
 * Drives the three references windows on the demo library: what a version refers to, what refers
 * to an act, and the details of one article. The tests open a window through LinksCommands or
 * details(), compare its tree with known rows of the demo, then open entries and check the request
 * that reaches the recording main window. Several tests first add or change rows, or set the as-of
 * date, because the windows read the shared database and program state. Two tests need neither
 * window nor database and check parsing and status texts by themselves.
 */
#include "core/ProgramState.h"
#include "tests/references/ReferencesFixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "library/DocumentKey.h"
#include "references/LinksCommands.h"
#include "tests/common/QStringPrint.h"
#include "core/SettingKeys.h"
#include "references/frmChenDetails.h"
#include "references/frmPrepratki.h"
#include "references/frmToPrepratki.h"

namespace {

using ReferenceQueries::displayDate;

// The structure id of an article in a version of act 1.
QString node(cDB &db, int version, const QString &designation)
{
    // Looks in the tables of act 1 (de1, ds1), so it does not serve an act whose elements are in
    // another table. An unknown designation gives an empty string.
    return db.GetSingleValue(QStringLiteral("SELECT ds1.id FROM de1 JOIN ds1 ON eid=de1.id WHERE dvi=%1 AND tid=%2")
                                 .arg(version)
                                 .arg(SqlLiteral(designation)),
                             QString(), false)
        .toString();
}

// Opens the entry of key and gives what the opener was asked (nothing: lid 0).
template <class W>
OpenArgs openEntry(W *w, QTreeWidget *tree, RecordingMainWindow &main, const QString &key)
{
    // Requests of earlier openings are dropped first, so what is left at the end belongs to this
    // entry. An entry that opens nothing yields a default OpenArgs, which the tests write as {}.
    main.opened.clear();
    QTreeWidgetItem *item = findItem(tree, key);
    EXPECT_NE(item, nullptr) << key.toStdString();
    w->OpenNode(item);
    return main.opened.empty() ? OpenArgs{} : main.openedArgs().back();
}

// --- references from a version ---

TEST_F(ReferencesTest, FromAVersionListsTheActsAndArticlesItNames)
{
    frmPrepratki *w = LinksCommands::openReferencesFromFor(QStringLiteral("V1015"));
    ASSERT_NE(w, nullptr);
    // The window is opened by a version key but remembers the act: version 1015 belongs to act 6.
    EXPECT_EQ(w->dti, 6);
    const QString act1 = QStringLiteral("Закон за облагането на микропредприятията");
    // The demo's el rows from version 1015: act 1 as a whole and its articles 2, 8, 6а and § 3,
    // each article at its node in the act's current version, in the engine's text order.
    const QStringList expected = {
        QStringLiteral("LAWS ") + text(SettingKey::TXT_LINKS_FROM_DOC_TOLAWS),
        QStringLiteral("  T1 ") + act1,
        QStringLiteral("    E") + node(db(), 1003, QStringLiteral("§ 3")) + QStringLiteral(" § 3 "),
        QStringLiteral("    E") + node(db(), 1003, QStringLiteral("Чл. 2")) + QStringLiteral(" Чл. 2 Микропредприятие"),
        QStringLiteral("    E") + node(db(), 1003, QStringLiteral("Чл. 6а")),
        QStringLiteral("    E") + node(db(), 1003, QStringLiteral("Чл. 8")),
    };
    const QStringList shown = dump(w->tvwPrepratki);
    // The sizes must agree before the loop, which indexes both lists by the same i. The lines are
    // compared by their beginning, so an expected line may stop after the key.
    ASSERT_EQ(shown.size(), expected.size()) << shown.join(u'\n').toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(shown[i].startsWith(expected[i])) << shown[i].toStdString();
    EXPECT_EQ(w->windowTitle(), text(SettingKey::TXT_LINKS_FROM_DOC_TITLE) + QStringLiteral(" Правилник за прилагане на "
                                                                                             "Закона за облагането на "
                                                                                             "микропредприятията (ДВ бр. 8 от ")
                                    + displayDate(QStringLiteral("c28t7")) + QLatin1Char(')'));
    // No entry has been chosen yet, so there is nothing to open.
    EXPECT_FALSE(w->cmdOpen->isEnabled());
    // The same version again: the one window, as it was.
    EXPECT_EQ(LinksCommands::openReferencesFromFor(QStringLiteral("V1015")), w);
}

TEST_F(ReferencesTest, FromAVersionOpensEachEntryWithTheOpenersArguments)
{
    // Version 1015 also refers to a decision (type 3) and to the stored PDF form (type 7, file 1).
    exec(QStringLiteral("INSERT INTO el VALUES(901,1,10119,'x',101,'top','N');"
                        "INSERT INTO el VALUES(902,1,10119,'x',201,'top','N');"));
    frmPrepratki *w = LinksCommands::openReferencesFromFor(QStringLiteral("V1015"));
    ASSERT_NE(w, nullptr);
    // The two added rows bring in the second root, OTHER; acts stay under LAWS.
    EXPECT_EQ(rootKeys(w->tvwPrepratki), QStringList({"LAWS", "OTHER"}));
    const QString chl2 = node(db(), 1003, QStringLiteral("Чл. 2"));
    struct Case {
        QString key;
        OpenArgs args;
    };
    // An act opens at its current version, 1003, from the top; an article opens the same version
    // with its structure id as the anchor. The decision opens under its own id and type. D201 is a
    // stored form: the request carries file number 1 instead of 201, and openedArgs() leaves its
    // window key empty. The root opens nothing.
    const std::vector<Case> cases = {
        {QStringLiteral("T1"), {1003, "V1003", "1", "top", ""}},
        {QStringLiteral("E") + chl2, {1003, "V1003", "1", chl2, ""}},
        {QStringLiteral("D101"), {101, "D101", "3", "top", ""}},
        {QStringLiteral("D201"), {1, "", "7", "top", ""}},
        {QStringLiteral("LAWS"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(openEntry(w, w->tvwPrepratki, main, c.key), c.args) << c.key.toStdString();

    // With an as-of date, an act opens at its newest version issued by then.
    ProgramState::instance().setAsOfDate(QDate(2025, 1, 1));
    // The window was filled before the date was set, so this shows that the version is chosen at
    // the moment of opening: 1001 instead of 1003.
    EXPECT_EQ(openEntry(w, w->tvwPrepratki, main, QStringLiteral("T1")), (OpenArgs{1001, "V1001", "1", "top", ""}));
}

TEST_F(ReferencesTest, FromAVersionKeepsEveryEntryWhenTwoArticlesShareANodeId)
{
    // Article 3 of act 2 (table 2) is given the node id of article 2 of act 1 (table 1).
    const QString shared = node(db(), 1003, QStringLiteral("Чл. 2"));
    const QString own = db().GetSingleValue(QStringLiteral("SELECT ds2.id FROM de2 JOIN ds2 ON eid=de2.id WHERE dvi=1005 "
                                                           "AND tid='Чл. 3'"),
                                            QString(), false)
                            .toString();
    // An empty id would leave the UPDATE below without its right-hand value.
    ASSERT_FALSE(own.isEmpty());
    exec(QStringLiteral("UPDATE ds2 SET id=%1 WHERE id=%2;"
                        "INSERT INTO el VALUES(903,1,10119,'x',2,'Чл. 3','N');")
             .arg(shared, own));
    frmPrepratki *w = LinksCommands::openReferencesFromFor(QStringLiteral("V1015"));
    ASSERT_NE(w, nullptr);
    const QStringList shown = dump(w->tvwPrepratki);
    EXPECT_TRUE(shown.contains(QStringLiteral("  T2 Закон за електронния обмен на документи")));
    // One entry under act 1 and one under act 2. The blank after the id keeps a longer id that
    // starts with the same digits from being counted.
    EXPECT_EQ(shown.filter(QStringLiteral("    E") + shared + QLatin1Char(' ')).size(), 2) << shown.join(u'\n').toStdString();
}

TEST_F(ReferencesTest, FromAVersionWithoutReferencesOrThatIsGone)
{
    frmPrepratki *w = LinksCommands::openReferencesFromFor(QStringLiteral("V1013"));
    ASSERT_NE(w, nullptr);
    // A version without references still gets its window, with a single NONE root that carries the
    // explanation.
    EXPECT_EQ(dump(w->tvwPrepratki), QStringList({QStringLiteral("NONE ") + text(SettingKey::TXT_LINKS_FROM_DOC_NOLINKS)}));
    w->tvwPrepratki->setCurrentItem(w->tvwPrepratki->topLevelItem(0));
    EXPECT_FALSE(w->cmdOpen->isEnabled());
    // OpenNode refuses the entry as well, so the rule does not rest on the disabled button alone.
    EXPECT_FALSE(w->OpenNode(w->tvwPrepratki->topLevelItem(0)));
    // A version that no longer exists: no window, and the user is told; a document key: no window.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(LinksCommands::openReferencesFromFor(QStringLiteral("V999999")), nullptr);
    EXPECT_EQ(messages, QStringList({DocumentKey::NotFoundText()}));
    EXPECT_EQ(LinksCommands::openReferencesToFor(QStringLiteral("V999999")), nullptr);
    // The messages add up over the test: one for each of the two missing versions, and none for
    // the document key that follows.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(LinksCommands::openReferencesFromFor(QStringLiteral("D101")), nullptr);
    EXPECT_EQ(messages.size(), 2);
    flushWindows();
    // The windows of the failed attempts are deleted later, hence the flush before counting. The
    // one left is that of version 1013.
    EXPECT_EQ(FormRegistry::byClass(QStringLiteral("frmPrepratki")).size(), 1);
}

// --- references to an act ---

TEST_F(ReferencesTest, ToAnActListsTheReferringActsAndDocumentsPaged)
{
    frmToPrepratki *w = LinksCommands::openReferencesToFor(QStringLiteral("V1003"));
    ASSERT_NE(w, nullptr);
    // The list belongs to the act, not to the version whose key was given: 1003 is a version of
    // act 1.
    EXPECT_EQ(w->dti, 1);
    EXPECT_EQ(rootKeys(w->tvwLawPrepratki), QStringList({"T2", "T6"}));
    // 24 documents refer to act 1: 20, then 4.
    QStringList firstPage = rootKeys(w->tvwDocPrepratki);
    // A page holds 20 entries, so 24 documents leave 4 for the second page.
    EXPECT_EQ(firstPage.size(), 20);
    EXPECT_TRUE(w->cmdDocRight->isEnabled());
    EXPECT_FALSE(w->cmdDocLeft->isEnabled());
    EXPECT_EQ(findItem(w->tvwDocPrepratki, QStringLiteral("D101"))->text(0),
              QStringLiteral("Решение № 4127 от 18 март 2025 г. (") + displayDate(QStringLiteral("c218u")) + QLatin1Char(')'));
    w->cmdDocRight->click();
    QStringList second = rootKeys(w->tvwDocPrepratki);
    EXPECT_EQ(second.size(), 4);
    EXPECT_FALSE(w->cmdDocRight->isEnabled());
    EXPECT_TRUE(w->cmdDocLeft->isEnabled());
    for (const QString &k : second)
        EXPECT_FALSE(firstPage.contains(k)) << k.toStdString();
    // The other list kept its page.
    EXPECT_EQ(rootKeys(w->tvwLawPrepratki), QStringList({"T2", "T6"}));
    w->cmdDocLeft->click();
    // Going back must give the same entries in the same order, not just the same number.
    EXPECT_EQ(rootKeys(w->tvwDocPrepratki), firstPage);
    EXPECT_EQ(w->docOffset(), 0);
    EXPECT_TRUE(w->windowTitle().startsWith(text(SettingKey::TXT_LINKS_TO_DOC_TITLE)
                                            + QStringLiteral(" Закон за облагането на микропредприятията (ДВ бр.  96 от ")));
}

TEST_F(ReferencesTest, ToAnActExpandsIntoVersionsAndElementsOnce)
{
    frmToPrepratki *w = LinksCommands::openReferencesToFor(QStringLiteral("V1003"));
    ASSERT_NE(w, nullptr);
    QTreeWidgetItem *act = findItem(w->tvwLawPrepratki, QStringLiteral("T6"));
    ASSERT_NE(act, nullptr);
    // The four lines are T2, its placeholder, T6 and its placeholder, so index 3 is what stands
    // under T6 before its children are loaded.
    EXPECT_EQ(dump(w->tvwLawPrepratki).mid(3, 1), QStringList({QStringLiteral("  …")}));
    act->setExpanded(true);
    ASSERT_EQ(act->childCount(), 2);
    // Versions come newest first, 1015 before 1014.
    EXPECT_EQ(RefTreeItems::key(act->child(0)), QStringLiteral("V1015"));
    EXPECT_EQ(act->child(0)->text(0), QStringLiteral("ДВ бр. 8 от ") + displayDate(QStringLiteral("c28t7")));
    EXPECT_EQ(RefTreeItems::key(act->child(1)), QStringLiteral("V1014"));
    QTreeWidgetItem *version = act->child(0);
    version->setExpanded(true);
    // The elements of 1015 that refer to act 1, in the text order of their designations.
    QStringList designations;
    // The key of an element ends in a bar and its version, because the same element may be listed
    // under more than one version.
    for (int i = 0; i < version->childCount(); ++i) {
        EXPECT_TRUE(RefTreeItems::key(version->child(i)).endsWith(QStringLiteral("|1015")));
        // Keeps the first two words, so "Чл. 2 Микропредприятие" becomes "Чл. 2".
        designations << version->child(i)->text(0).section(u' ', 0, 1);
    }
    EXPECT_EQ(designations, QStringList({"§ 1", "Чл. 1", "Чл. 2", "Чл. 3", "Чл. 5"}));
    // Collapsed and expanded again: the same children, no second query.
    exec(QStringLiteral("DELETE FROM el WHERE dti=1"));
    act->setExpanded(false);
    act->setExpanded(true);
    version->setExpanded(true);
    // The references to act 1 were deleted before expanding again, so a second query would have
    // found nothing. The unchanged counts show that the loaded children are kept.
    EXPECT_EQ(act->childCount(), 2);
    EXPECT_EQ(version->childCount(), 5);
}

TEST_F(ReferencesTest, ToAnActOpensEachEntryWithTheOpenersArguments)
{
    frmToPrepratki *w = LinksCommands::openReferencesToFor(QStringLiteral("V1003"));
    ASSERT_NE(w, nullptr);
    // The order matters: V1014 does not exist in the tree until T6 has been expanded, and its
    // elements not until V1014 has.
    findItem(w->tvwLawPrepratki, QStringLiteral("T6"))->setExpanded(true);
    findItem(w->tvwLawPrepratki, QStringLiteral("V1014"))->setExpanded(true);
    const QString element = RefTreeItems::key(findItem(w->tvwLawPrepratki, QStringLiteral("V1014"))->child(0));
    // Cuts the structure id out of the key, between the leading letter and the bar. In a key such
    // as "E123|1014" the bar is at 4, so three characters from position 1 give "123".
    const QString structure = element.mid(1, element.indexOf(u'|') - 1);
    struct Case {
        QTreeWidget *tree;
        QString key;
        OpenArgs args;
    };
    const std::vector<Case> cases = {
        {w->tvwLawPrepratki, QStringLiteral("T6"), {1015, "V1015", "1", "top", ""}},
        {w->tvwLawPrepratki, QStringLiteral("V1014"), {1014, "V1014", "1", "top", ""}},
        {w->tvwLawPrepratki, element, {1014, "V1014", "1", structure, ""}},
        {w->tvwDocPrepratki, QStringLiteral("D101"), {101, "D101", "3", "top", ""}},
        {w->tvwDocPrepratki, QStringLiteral("NONE"), {}},
    };
    for (const Case &c : cases) {
        // The documents list of act 1 has entries and so no NONE root; one is added by hand to
        // check that opening it asks for nothing.
        if (c.key == u"NONE")
            RefTreeItems::add(c.tree, nullptr, RefNode{QStringLiteral("NONE"), QString(), QString(), false, {}});
        EXPECT_EQ(openEntry(w, c.tree, main, c.key), c.args) << c.key.toStdString();
    }
    // The second page of documents: an opinion opens by its own type.
    w->cmdDocRight->click();
    // D102 is on the second page, so it can be found only after the click. Its type is 8, where
    // D101 on the first page has 3.
    EXPECT_EQ(openEntry(w, w->tvwDocPrepratki, main, QStringLiteral("D102")), (OpenArgs{102, "D102", "8", "top", ""}));
}

TEST_F(ReferencesTest, ToAnActEnablesOpenWhenTheKeysMoveToAnotherEntry)
{
    frmToPrepratki *w = LinksCommands::openReferencesToFor(QStringLiteral("V1003"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cmdLawOpen->isEnabled());
    // The first current entry (as the tree takes the focus) enables nothing; a move does.
    w->tvwLawPrepratki->setCurrentItem(findItem(w->tvwLawPrepratki, QStringLiteral("T2")));
    EXPECT_FALSE(w->cmdLawOpen->isEnabled());
    // T2 is collapsed, so one step down lands on the next act, T6, and not on a child.
    QTest::keyClick(w->tvwLawPrepratki, Qt::Key_Down);
    EXPECT_EQ(RefTreeItems::key(w->tvwLawPrepratki->currentItem()), QStringLiteral("T6"));
    EXPECT_TRUE(w->cmdLawOpen->isEnabled());
    w->cmdLawOpen->click();
    // One click of Open makes exactly one request.
    EXPECT_EQ(main.opened.size(), 1u);
}

TEST_F(ReferencesTest, FortyFiveReferringActsPageAsTwentyTwentyFive)
{
    addReferringActs();
    // Version 1017 belongs to act 7, the one the added acts refer to.
    frmToPrepratki *w = LinksCommands::openReferencesToFor(QStringLiteral("V1017"));
    ASSERT_NE(w, nullptr);
    QList<QStringList> pages;
    QList<bool> next, previous;
    // Each round records the page and both buttons before it turns the page. In the third round
    // the right button is disabled, so nothing is clicked and the last page stays.
    for (int i = 0; i < 3; ++i) {
        pages << rootKeys(w->tvwLawPrepratki);
        next << w->cmdLawRight->isEnabled();
        previous << w->cmdLawLeft->isEnabled();
        if (w->cmdLawRight->isEnabled())
            w->cmdLawRight->click();
    }
    // 45 acts give 20, 20 and 5, and the pages start where the previous one ended: T501 to T520,
    // T521 to T540, T541 to T545.
    EXPECT_EQ(pages[0].size(), 20);
    EXPECT_EQ(pages[1].size(), 20);
    EXPECT_EQ(pages[2].size(), 5);
    EXPECT_EQ(pages[0].first(), QStringLiteral("T501"));
    EXPECT_EQ(pages[1].first(), QStringLiteral("T521"));
    EXPECT_EQ(pages[2].last(), QStringLiteral("T545"));
    EXPECT_EQ(next, QList<bool>({true, true, false}));
    EXPECT_EQ(previous, QList<bool>({false, true, true}));
    // Nothing else refers to act 7; the text (shared with the article details) speaks of no article.
    EXPECT_EQ(rootKeys(w->tvwDocPrepratki), QStringList({"NONE"}));
    EXPECT_FALSE(findItem(w->tvwDocPrepratki, QStringLiteral("NONE"))->text(0).contains(QStringLiteral("член")));
    EXPECT_FALSE(w->cmdDocRight->isEnabled());
}

TEST_F(ReferencesTest, ToAnActWithExactlyTwentyHasNoEmptyNextPage)
{
    addReferringActs(20);
    frmToPrepratki *w = LinksCommands::openReferencesToFor(QStringLiteral("V1017"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rootKeys(w->tvwLawPrepratki).size(), 20);
    // A full page is no proof of a next one: with 20 acts the window has to know that nothing
    // follows.
    EXPECT_FALSE(w->cmdLawRight->isEnabled());
}

TEST_F(ReferencesTest, ToAnActOpensAtItsStoredOrDefaultPlace)
{
    clsOptions &o = ModStaticOptions::GetOptions();
    struct Case {
        const char *width, *height, *top;
        QSize size;
        int maxTop;
    };
    // Sizes in pixels from twips, 15 to a pixel, in whole numbers: the design size is 727 by 401
    // and the least size 333 by 200.
    const QSize design(10905 / 15, 6015 / 15), least(5000 / 15, 3000 / 15);
    // Width and height stand or fall together: in the first case the height is fine, yet the whole
    // design size is used. In the second, 200 by 133 pixels is raised to 333 by 200. In the third,
    // a top of 5000 twips would be y 333 but may be at most 133. The last has no stored top, so
    // its limit is set too high to matter.
    const std::vector<Case> cases = {
        {"40000", "6000", "100", design, 2000 / 15},   // too wide to be a place: the design size
        {"3000", "2000", "100", least, 2000 / 15},     // smaller than the least size
        {"9000", "5000", "5000", QSize(600, 333), 2000 / 15},   // a low top comes up to 2000 twips
        {"abc", "", "", design, 100000},
    };
    for (const Case &c : cases) {
        // All four values are written in each round, so nothing of the previous case is left over.
        o.setDBProperty(QString::fromLatin1(SettingKey::ToPrepratki_WidTH), QString::fromLatin1(c.width));
        o.setDBProperty(QString::fromLatin1(SettingKey::ToPrepratki_HEIGHT), QString::fromLatin1(c.height));
        o.setDBProperty(QString::fromLatin1(SettingKey::ToPrepratki_TOP), QString::fromLatin1(c.top));
        o.setDBProperty(QString::fromLatin1(SettingKey::ToPrepratki_LEFT), QStringLiteral("150"));
        frmToPrepratki *w = LinksCommands::openReferencesToFor(QStringLiteral("V1003"));
        ASSERT_NE(w, nullptr) << c.width;
        EXPECT_EQ(w->size(), c.size) << c.width;
        EXPECT_LE(w->y(), c.maxTop) << c.width;
        // An act has one window, which would be handed out again if it were still there, and the
        // newly stored place would go unread.
        w->unload();
        flushWindows();
    }
}

// --- article details ---

frmChenDetails *details(const QString &params)
{
    // sParams and Tag are set before load(), so the window has them when it fills itself. Nothing
    // is deleted here: a window that a test leaves open is unloaded by the fixture's TearDown.
    auto *w = new frmChenDetails();
    w->sParams = params;
    w->Tag = QStringLiteral("V1003");
    w->load();
    w->showForm(false);
    return w;
}

QStringList items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

TEST_F(ReferencesTest, ArticleDetailsShowTheHistoryAndWhatRefersToTheArticle)
{
    // Article 4 of act 1: one text in 1001, another in 1002 and 1003; opened from 1003's text.
    frmChenDetails *w = details(QStringLiteral("Чл. 4|10029|1"));
    // The parameters are designation, element id and act id. The history has one entry for each
    // text, not for each version, so three versions give two entries, newest first. The star marks
    // the text the window was opened from, 10029.
    EXPECT_EQ(items(w->cboHistory),
              QStringList({QStringLiteral("* допълнен 96 от ") + displayDate(QStringLiteral("c29l3")),
                           QStringLiteral("нов текст 14 от ") + displayDate(QStringLiteral("c1tg8"))}));
    EXPECT_EQ(w->cboHistory->currentIndex(), 0);
    EXPECT_EQ(w->Text1->toPlainText(), ReferenceQueries::ArticleText(db(), 1, 10029));
    EXPECT_FALSE(w->Text1->toPlainText().isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Чл. 4 от Закон за облагането на микропредприятията"));
    // The demo's el rows naming "Чл. 4" of act 1: a decision (101) and five more court decisions.
    EXPECT_EQ(rootKeys(w->tvwPrepratki), QStringList({"OTHER"}));
    QTreeWidgetItem *other = RefTreeItems::root(w->tvwPrepratki, QStringLiteral("OTHER"));
    QStringList docs;
    for (int i = 0; i < other->childCount(); ++i)
        docs << RefTreeItems::key(other->child(i));
    // Sorted, because the check is about which documents are listed and not about their order.
    docs.sort();
    EXPECT_EQ(docs, QStringList({"D101", "D301", "D310", "D319", "D328", "D337"}));
    // Long titles are not cut: the column is as wide as the longest entry, and the list scrolls.
    w->show();
    // The rectangles measured below are meaningful once the window has been shown and laid out.
    QCoreApplication::processEvents();
    for (int i = 0; i < other->childCount(); ++i) {
        // The width on offer is measured from the left edge of the root to the right edge of the
        // child, and must hold at least the child's text in the tree's font.
        const QRect shown = w->tvwPrepratki->visualItemRect(other->child(i));
        const int needed = w->tvwPrepratki->fontMetrics().horizontalAdvance(other->child(i)->text(0));
        EXPECT_GE(shown.right() - w->tvwPrepratki->visualRect(w->tvwPrepratki->indexFromItem(other)).left(), needed)
            << other->child(i)->text(0).toStdString();
    }
    EXPECT_EQ(openEntry(w, w->tvwPrepratki, main, QStringLiteral("D310")), (OpenArgs{310, "D310", "3", "top", ""}));
    EXPECT_EQ(openEntry(w, w->tvwPrepratki, main, QStringLiteral("OTHER")), OpenArgs{});
}

TEST_F(ReferencesTest, ArticleDetailsListActsThenTheSpacerThenDocuments)
{
    // "Чл. 2" of act 1: the regulation (act 6) and five court decisions.
    frmChenDetails *w = details(QStringLiteral("Чл. 2|10005|1"));
    // The spacer has a root of its own between the two groups. With documents alone, as for
    // article 4, there is none.
    EXPECT_EQ(rootKeys(w->tvwPrepratki), QStringList({"LAWS", "empty", "OTHER"}));
    QTreeWidgetItem *act = findItem(w->tvwPrepratki, QStringLiteral("T6"));
    ASSERT_NE(act, nullptr);
    act->setExpanded(true);
    ASSERT_EQ(act->childCount(), 2);
    QTreeWidgetItem *v = act->child(0);
    v->setExpanded(true);
    // Only the element that names article 2.
    ASSERT_EQ(v->childCount(), 1);
    EXPECT_TRUE(v->child(0)->text(0).startsWith(QStringLiteral("Чл. 2 ")));
    // The act opens at its newest version, 1015, while the element below it opens the same version
    // at its own structure id.
    EXPECT_EQ(openEntry(w, w->tvwPrepratki, main, QStringLiteral("T6")), (OpenArgs{1015, "V1015", "1", "top", ""}));
    const QString element = RefTreeItems::key(v->child(0));
    EXPECT_EQ(openEntry(w, w->tvwPrepratki, main, element),
              (OpenArgs{1015, "V1015", "1", element.mid(1, element.indexOf(u'|') - 1), ""}));
}

TEST_F(ReferencesTest, ArticleDetailsPageTwentyAtATime)
{
    addReferringActs();
    // The article that each of the 45 added acts refers to. The details window pages them within
    // its LAWS root rather than as roots.
    frmChenDetails *w = details(QStringLiteral("Чл. 1|10000|7"));
    QList<int> sizes;
    QList<bool> next;
    QTreeWidgetItem *laws = RefTreeItems::root(w->tvwPrepratki, QStringLiteral("LAWS"));
    ASSERT_NE(laws, nullptr);
    laws->setExpanded(false);   // a collapsed group stays collapsed over the pages
    for (int i = 0; i < 3; ++i) {
        // The root is looked up again in each round, since turning the page may replace the items
        // and leave the old pointer dangling.
        laws = RefTreeItems::root(w->tvwPrepratki, QStringLiteral("LAWS"));
        ASSERT_NE(laws, nullptr);
        EXPECT_FALSE(laws->isExpanded());
        sizes << laws->childCount();
        next << w->cmdRight->isEnabled();
        if (w->cmdRight->isEnabled())
            w->cmdRight->click();
    }
    // The count is of acts below the root; the root itself does not use up a place on the page.
    EXPECT_EQ(sizes, QList<int>({20, 20, 5}));
    EXPECT_EQ(next, QList<bool>({true, true, false}));
    EXPECT_TRUE(w->cmdLeft->isEnabled());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Чл. 1 от Закон за дигиталните умения в администрацията"));
}

TEST_F(ReferencesTest, ArticleDetailsOfABrokenLinkShowWhatTheyCan)
{
    // In turn: an element id that is no number, a missing act id, nothing at all, an act that does
    // not exist, a blank before the id, and a designation the act does not have.
    const QStringList broken = {QStringLiteral("Чл. 5|abc|1"), QStringLiteral("Чл. 5|10029"), QString(),
                                QStringLiteral("Чл. 5|10029|999999"), QStringLiteral("Чл. 5| 10029|1"),
                                QStringLiteral("Няма такъв|10029|1")};
    for (const QString &p : broken) {
        frmChenDetails *w = details(p);
        // Each of them still gives a window, with no history entry chosen, no text and the NONE
        // root.
        EXPECT_EQ(w->cboHistory->currentIndex(), -1) << p.toStdString();
        EXPECT_TRUE(w->Text1->toPlainText().isEmpty()) << p.toStdString();
        EXPECT_EQ(rootKeys(w->tvwPrepratki), QStringList({"NONE"})) << p.toStdString();
        EXPECT_FALSE(w->cmdRight->isEnabled());
        w->unload();
    }
    // A designation with an apostrophe and a bar is matched as it stands.
    exec(QStringLiteral("UPDATE de1 SET tid='Чл. 4''|а' WHERE id=10029"));
    // The two ids are taken from the end, so the bar inside the designation stays part of it. The
    // doubled apostrophe in the UPDATE is SQL quoting for a single one.
    frmChenDetails *w = details(QStringLiteral("Чл. 4'|а|10029|1"));
    EXPECT_EQ(w->designation(), QStringLiteral("Чл. 4'|а"));
    // One history entry instead of two: element 10029 alone was renamed, and the older text of
    // version 1001 keeps the plain "Чл. 4".
    EXPECT_EQ(w->cboHistory->count(), 1);
    EXPECT_EQ(w->cboHistory->currentIndex(), 0);
}

TEST_F(ReferencesTest, OpeningAnEntryHandsTheWindowToItsDocument)
{
    // A double click opens what Open opens (an act too, not only a leaf); a root opens nothing
    // and the window stays; after an opening the lists hide, kept as they were, and the
    // article details close.
    auto doubleClick = [this](QTreeWidget *tree, const QString &key) {
        main.opened.clear();
        QTreeWidgetItem *item = findItem(tree, key);
        EXPECT_NE(item, nullptr) << key.toStdString();
        // The signal is sent directly, so the test depends on neither the mouse position nor the
        // row being visible.
        emit tree->itemDoubleClicked(item, 0);
        return main.opened.empty() ? OpenArgs{} : main.openedArgs().back();
    };
    frmToPrepratki *to = LinksCommands::openReferencesToFor(QStringLiteral("V1003"));
    ASSERT_NE(to, nullptr);
    EXPECT_TRUE(to->isVisible());
    EXPECT_EQ(doubleClick(to->tvwLawPrepratki, QStringLiteral("T6")), (OpenArgs{1015, "V1015", "1", "top", ""}));
    EXPECT_FALSE(to->isVisible());
    // The same pointer comes back: the window was hidden, not closed, and is shown again with its
    // list.
    EXPECT_EQ(LinksCommands::openReferencesToFor(QStringLiteral("V1003")), to);
    EXPECT_TRUE(to->isVisible());
    EXPECT_NE(findItem(to->tvwLawPrepratki, QStringLiteral("T6")), nullptr);

    frmPrepratki *from = LinksCommands::openReferencesFromFor(QStringLiteral("V1015"));
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(doubleClick(from->tvwPrepratki, QStringLiteral("LAWS")), OpenArgs{});
    EXPECT_TRUE(from->isVisible());
    EXPECT_EQ(doubleClick(from->tvwPrepratki, QStringLiteral("T1")), (OpenArgs{1003, "V1003", "1", "top", ""}));
    EXPECT_FALSE(from->isVisible());

    // The QPointer turns null once the window is deleted, which is how the end of the test sees
    // the closing.
    QPointer<frmChenDetails> details_ = details(QStringLiteral("Чл. 2|10005|1"));
    EXPECT_EQ(doubleClick(details_->tvwPrepratki, QStringLiteral("LAWS")), OpenArgs{});
    // Flushed before the check, as a deletion still waiting in the queue would otherwise go
    // unnoticed.
    flushWindows();
    ASSERT_FALSE(details_.isNull());
    EXPECT_EQ(doubleClick(details_->tvwPrepratki, QStringLiteral("T6")), (OpenArgs{1015, "V1015", "1", "top", ""}));
    flushWindows();
    EXPECT_TRUE(details_.isNull());
}

TEST_F(ReferencesTest, TheAsOfDateLimitsWhatRefersToTheActAndItsArticle)
{
    // Act 2's first version is of 10 May 2024, act 6's of 19 April 2024 (its second of 2026);
    // the documents that refer to act 1 are dated from 2024 to 2026.
    ProgramState::instance().setAsOfDate(QDate(2024, 4, 30));
    frmToPrepratki *early = LinksCommands::openReferencesToFor(QStringLiteral("V1003"));
    ASSERT_NE(early, nullptr);
    // On 30 April 2024 act 2 has no version yet, as its first is of 10 May, so act 6 remains
    // alone.
    EXPECT_EQ(rootKeys(early->tvwLawPrepratki), QStringList({"T6"}));
    QStringList docs = rootKeys(early->tvwDocPrepratki);
    docs.sort();
    EXPECT_EQ(docs, QStringList({"D301", "D304", "D313", "D328", "D337", "D340"}));
    // The window must be gone before the date changes; otherwise the same one would be handed out
    // again for act 1, filled for the earlier date.
    early->unload();
    flushWindows();

    ProgramState::instance().setAsOfDate(QDate(2025, 1, 1));
    frmToPrepratki *w = LinksCommands::openReferencesToFor(QStringLiteral("V1003"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rootKeys(w->tvwLawPrepratki), QStringList({"T2", "T6"}));
    EXPECT_EQ(w->tvwDocPrepratki->topLevelItemCount(), 10);
    // Ten documents fit on one page of 20, where without a date there were 24 on two.
    EXPECT_FALSE(w->cmdDocRight->isEnabled());
    QTreeWidgetItem *act = findItem(w->tvwLawPrepratki, QStringLiteral("T6"));
    act->setExpanded(true);
    // Version 1015 is of 2026 and falls out, which leaves 1014.
    ASSERT_EQ(act->childCount(), 1);
    EXPECT_EQ(RefTreeItems::key(act->child(0)), QStringLiteral("V1014"));

    // Article 4 of act 1 as it was: only the text of version 1001, which is not the one shown
    // (10029, of 1002 and 1003), so nothing is marked; the 2025 decision drops out.
    frmChenDetails *d = details(QStringLiteral("Чл. 4|10029|1"));
    EXPECT_EQ(items(d->cboHistory), QStringList({QStringLiteral("нов текст 14 от ") + displayDate(QStringLiteral("c1tg8"))}));
    EXPECT_EQ(d->cboHistory->currentIndex(), -1);
    EXPECT_TRUE(d->Text1->toPlainText().isEmpty());
    QTreeWidgetItem *other = RefTreeItems::root(d->tvwPrepratki, QStringLiteral("OTHER"));
    ASSERT_NE(other, nullptr);
    QStringList referring;
    for (int i = 0; i < other->childCount(); ++i)
        referring << RefTreeItems::key(other->child(i));
    // Compared with the same article without a date, D101 is missing: it is of 18 March 2025,
    // after the as-of date.
    referring.sort();
    EXPECT_EQ(referring, QStringList({"D301", "D310", "D319", "D328", "D337"}));
}

TEST(ArticleParams, StrictIds)
{
    struct Case {
        QString params;
        bool ok;
        QString designation;
        int element, title;
    };
    // The last two parts are the ids and whatever stands before them is the designation, so
    // "a|b|200|1" gives "a|b", and an empty designation is allowed. An id is made of digits alone:
    // a sign or a trailing letter fails, and so does 99999999999, which is beyond a 32-bit number.
    const std::vector<Case> cases = {
        {"Чл. 5|200|1", true, "Чл. 5", 200, 1},
        {"a|b|200|1", true, "a|b", 200, 1},
        {"|200|1", true, "", 200, 1},
        {"Чл. 5|200|1x", false, "", 0, 0},
        {"Чл. 5|+200|1", false, "", 0, 0},
        {"Чл. 5|-200|1", false, "", 0, 0},
        {"Чл. 5|99999999999|1", false, "", 0, 0},
        {"Чл. 5|200", false, "", 0, 0},
    };
    for (const Case &c : cases) {
        const auto p = ReferenceQueries::ParseArticleParams(c.params);
        EXPECT_EQ(p.has_value(), c.ok) << c.params.toStdString();
        // EXPECT_EQ does not stop the test, so the result is read only if there is one.
        if (p && c.ok) {
            EXPECT_EQ(p->designation, c.designation);
            EXPECT_EQ(p->elementId, c.element);
            EXPECT_EQ(p->titleId, c.title);
        }
    }
}

TEST(ArticleHistory, StatusTexts)
{
    // The status is matched by its word, with upper and lower case told apart: "Chg 2" counts as a
    // change in spite of the number, while "new" gives an empty key, as do "5" and an empty
    // status.
    const std::vector<std::pair<QString, QString>> cases = {
        {"New", "TXT_CHLEN_HISTORY_OBNOVEN"}, {"Chg 2", "TXT_CHLEN_HISTORY_IZMENEN"},
        {"Add", "TXT_CHLEN_HISTORY_DOPULNEN"}, {"Cor", "TXT_CHLEN_HISTORY_POPRAVEN"},
        {"Cancelled", "TXT_CHLEN_HISTORY_OTMENEN"}, {"new", ""}, {"5", ""}, {"", ""},
    };
    for (const auto &[status, key] : cases)
        EXPECT_EQ(ReferenceQueries::HistoryStatusKey(status), key) << status.toStdString();
}

} // namespace

TEST_F(ReferencesTest, TheReferenceWindowsOpenWithTheFocusInTheirList)
{
    // The keys go to the list from the start: the arrows move in it, Enter opens.
    frmPrepratki *from = LinksCommands::openReferencesFromFor(QStringLiteral("V1015"));
    ASSERT_NE(from, nullptr);
    QCoreApplication::processEvents();
    // focusWidget() names the widget that has or would get the focus within its window, so the
    // check does not need the window to be active on the desktop.
    EXPECT_EQ(from->focusWidget(), from->tvwPrepratki);
    frmToPrepratki *to = LinksCommands::openReferencesToFor(QStringLiteral("V1003"));
    ASSERT_NE(to, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(to->focusWidget(), to->tvwLawPrepratki);
}

TEST_F(ReferencesTest, EnterInTheListOpensTheChosenEntry)
{
    frmPrepratki *from = LinksCommands::openReferencesFromFor(QStringLiteral("V1015"));
    ASSERT_NE(from, nullptr);
    QTreeWidgetItem *root = findItem(from->tvwPrepratki, QStringLiteral("LAWS"));
    ASSERT_NE(root, nullptr);
    // On a root Open stays disabled and Enter opens nothing.
    from->tvwPrepratki->setCurrentItem(root);
    // Opening the window or choosing an entry is not what is tested, so the record starts empty
    // just before the key.
    main.opened.clear();
    QTest::keyClick(from->tvwPrepratki, Qt::Key_Return);
    EXPECT_TRUE(main.opened.empty());
    from->tvwPrepratki->setCurrentItem(findItem(from->tvwPrepratki, QStringLiteral("T1")));
    // Without this the key press below could fail for a reason that has nothing to do with Enter.
    ASSERT_TRUE(from->cmdOpen->isEnabled());
    QTest::keyClick(from->tvwPrepratki, Qt::Key_Return);
    // Exactly one request: the key must not open the entry twice, once through the list and once
    // through the button.
    ASSERT_EQ(main.opened.size(), 1u);
    EXPECT_EQ(main.openedArgs().back(), (OpenArgs{1003, "V1003", "1", "top", ""}));
}
