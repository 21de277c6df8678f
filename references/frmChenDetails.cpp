/*
 * Shows one article's versions with the chosen version's text on the left, and a paged tree of
 * what refers to the article on the right. The constructor only builds the controls; onLoad parses
 * sParams into the members, from which FillHistory and FillTree query the database. FillHistory
 * runs first, because it sets the table that ShowArticleText reads and the title that FillTree
 * puts in the caption. Paging moves the offset and rebuilds the tree, while expand fetches the
 * children of a node when it is opened.
 */
#include "references/frmChenDetails.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "references/RefTreeItems.h"
#include "library/ReferenceQueries.h"
#include "core/SettingKeys.h"
#include "platform/ButtonRow.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "core/cDB.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"

namespace {

// Fetched anew at each use rather than kept; it can be null, so each caller tests it before a
// query.
cDB *mainDb()
{
    return ModStaticOptions::GetOptions().DB();
}

} // namespace

// sParams is still empty here, so work that depends on the article has to wait for onLoad.
frmChenDetails::frmChenDetails(QWidget *parent) : ReferenceWindow(QStringLiteral("frmChenDetails"), WhenDeactivated::Unload, parent)
{
    buildControls();
}

void frmChenDetails::buildControls()
{
    Label2 = new QLabel(QStringLiteral("История"), this);
    cboHistory = new QComboBox(this);
    FontLayout::setDesignMinimum(cboHistory, QSize(Twips::toPixels(5839), Twips::toPixels(315)));
    Text1 = new QPlainTextEdit(this);
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label1 = new QLabel(QStringLiteral("Връзки"), this);
    tvwPrepratki = new QTreeWidget(this);
    tvwPrepratki->setHeaderHidden(true);
    RefTreeItems::showWholeTexts(tvwPrepratki);
    auto button = [this](const QString &text, int width) {
        auto *b = new QPushButton(text, this);
        FontLayout::setDesignMinimum(b, QSize(Twips::toPixels(width), Twips::toPixels(375)));
        return b;
    };
    cmdOpen = button(QStringLiteral("Отвори"), 1215);
    cmdOpen->setDefault(true);
    cmdOpen->setEnabled(false);
    cmdLeft = button(QStringLiteral("<<<"), 975);
    cmdLeft->setEnabled(false);
    cmdRight = button(QStringLiteral(">>>"), 975);
    cmdExit = button(QStringLiteral("Изход"), 1215);
    // In a dialog Qt lets a focused auto-default button take over Enter; with that off, Enter
    // stays with cmdOpen.
    for (QPushButton *b : {cmdLeft, cmdRight, cmdExit})
        b->setAutoDefault(false);

    // On the left the versions of the article and its text; on the right what refers to it
    // with its buttons under it.
    auto *left = new QVBoxLayout;
    left->setSpacing(Twips::toPixels(45));
    left->addWidget(Label2);
    left->addWidget(cboHistory);
    left->addWidget(Text1, 1);
    auto *buttons = new ButtonRow;
    buttons->setSpacing(Twips::toPixels(120));
    buttons->addLeft(cmdOpen);
    buttons->addRight(cmdLeft);
    buttons->addRight(cmdRight);
    buttons->addRight(cmdExit);
    auto *right = new QVBoxLayout;
    right->setSpacing(Twips::toPixels(45));
    right->addWidget(Label1);
    right->addWidget(tvwPrepratki, 1);
    right->addLayout(buttons);
    auto *all = new QHBoxLayout(this);
    all->setContentsMargins(Twips::toPixels(120), 0, Twips::toPixels(120), Twips::toPixels(105));
    all->setSpacing(Twips::toPixels(120));
    all->addLayout(left, 1);
    all->addLayout(right, 1);
    FontLayout::keepSize(this, QSize(Twips::toPixels(12435), Twips::toPixels(4560)), FontLayout::Sizing::Fixed);

    // activated comes only from the user's choice, not from setCurrentIndex, so FillHistory has to
    // load the first text itself.
    connect(cboHistory, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            ShowArticleText(cboHistory->itemData(index).toInt());
    });
    connect(tvwPrepratki, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { expand(item); });
    // The top-level rows are group headings, the blank spacer and the no-links row, none of which
    // can be opened. OpenNode repeats the parent test, since a double click does not pass through
    // the button.
    connect(tvwPrepratki, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { cmdOpen->setEnabled(item && item->parent()); });
    connect(tvwPrepratki, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { OpenNode(item); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { OpenNode(tvwPrepratki->currentItem()); });
    connect(cmdLeft, &QPushButton::clicked, this, [this] { page(-1); });
    connect(cmdRight, &QPushButton::clicked, this, [this] { page(1); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
}

// Parameters that do not parse still load the window: m_valid then keeps FillHistory, FillTree and
// expand from querying.
bool frmChenDetails::onLoad()
{
    oFontDlg().SetToForm(this);
    setWindowIcon(QIcon());
    setWindowTitle(QString());
    cmdOpen->setText(Texts::Get(SettingKey::TXT_OPEN));
    cmdExit->setText(Texts::Get(SettingKey::TXT_EXIT));
    cmdRight->setText(QString::number(ReferenceQueries::kPageSize) + QStringLiteral(" >>>"));
    cmdLeft->setText(QStringLiteral("<<< ") + QString::number(ReferenceQueries::kPageSize));
    m_offset = 0;
    m_lawsExpanded = m_otherExpanded = true;
    if (const auto p = ReferenceQueries::ParseArticleParams(sParams)) {
        m_valid = true;
        m_designation = p->designation;
        m_elementId = p->elementId;
        m_documentId = p->titleId;
    } else {
        // A broken link: the text it names, an empty history and no references.
        m_valid = false;
        // The part before the first bar: "5|x" gives "5", and a text without a bar is taken whole.
        m_designation = sParams.section(QLatin1Char('|'), 0, 0);
        setWindowTitle(m_designation);
    }
    FillHistory();
    FillTree();
    return true;
}

void frmChenDetails::FillHistory()
{
    cboHistory->clear();
    Text1->clear();
    cDB *db = mainDb();
    if (!m_valid || !db)
        return;
    const ReferenceQueries::ArticleHistory h = ReferenceQueries::History(
        *db, {m_designation, m_elementId, m_documentId}, DateFilter::current());
    m_table = h.table;
    m_title = h.title;
    // Stays -1 when no item is marked current; the box then shows no choice and the text stays
    // empty.
    int current = -1;
    for (const ReferenceQueries::HistoryItem &item : h.items) {
        cboHistory->addItem(item.text, item.elementId);
        if (item.current)
            current = cboHistory->count() - 1;
    }
    cboHistory->setCurrentIndex(current);
    if (current >= 0)
        ShowArticleText(m_elementId);
}

// The id is looked up in m_table, so FillHistory must have run. Without a database the text is
// emptied rather than left from the version shown before.
void frmChenDetails::ShowArticleText(int32_t elementId)
{
    cDB *db = mainDb();
    Text1->setPlainText(db ? ReferenceQueries::ArticleText(*db, m_table, elementId) : QString());
}

void frmChenDetails::FillTree()
{
    cDB *db = mainDb();
    const QString none = Texts::Get(SettingKey::TXT_LINKS2CHLEN_NOLINKS);
    tvwPrepratki->clear();
    bool more = false;
    if (m_valid && db) {
        setWindowTitle(m_designation + QLatin1Char(' ') + Texts::Get(SettingKey::TXT_OT) + QLatin1Char(' ') + m_title);
        const DateFilter filter = DateFilter::current();
        // Both queries share m_offset, so the two groups page together. Once one list runs out its
        // group is left out, while the other can go on and keeps cmdRight enabled.
        const RefPage acts = ReferenceQueries::ReferringActs(*db, m_documentId, m_offset, filter, m_designation);
        const RefPage docs = ReferenceQueries::ReferringDocuments(*db, m_documentId, m_offset, filter, m_designation);
        more = acts.hasNext || docs.hasNext;
        if (!acts.nodes.empty()) {
            RefNode laws{QStringLiteral("LAWS"), Texts::Get(SettingKey::TXT_LINKS2CHLEN_FROMLAWS), QString(),
                         m_lawsExpanded, acts.nodes};
            RefTreeItems::add(tvwPrepratki, nullptr, laws);
        }
        if (!docs.nodes.empty()) {
            // The blank row separates two groups, so it is added only when the acts group is
            // already there.
            if (tvwPrepratki->topLevelItemCount() > 0)
                RefTreeItems::add(tvwPrepratki, nullptr, RefNode{QStringLiteral("empty"), QStringLiteral(" "), {}, false, {}});
            RefNode other{QStringLiteral("OTHER"), Texts::Get(SettingKey::TXT_LINKS2CHLEN_FROMDOCS), QString(),
                          m_otherExpanded, docs.nodes};
            RefTreeItems::add(tvwPrepratki, nullptr, other);
        }
    }
    if (tvwPrepratki->topLevelItemCount() == 0)
        RefTreeItems::add(tvwPrepratki, nullptr, RefNode{QStringLiteral("NONE"), none, QString(), false, {}});
    cmdRight->setEnabled(more);
    cmdLeft->setEnabled(m_offset > 0);
    cmdOpen->setEnabled(false);
}

void frmChenDetails::page(int step)
{
    // Read before FillTree clears the tree, which deletes these items. A group absent from this
    // page keeps its last known state and gets it back when it reappears.
    if (QTreeWidgetItem *laws = RefTreeItems::root(tvwPrepratki, QStringLiteral("LAWS")))
        m_lawsExpanded = laws->isExpanded();
    if (QTreeWidgetItem *other = RefTreeItems::root(tvwPrepratki, QStringLiteral("OTHER")))
        m_otherExpanded = other->isExpanded();
    // With a page of 20, next goes from 0 to 20 and previous from 20 back to 0, where qMax stops
    // it. The upper end is held by FillTree, which disables cmdRight on the last page.
    m_offset = qMax(0, m_offset + step * ReferenceQueries::kPageSize);
    FillTree();
}

void frmChenDetails::expand(QTreeWidgetItem *item)
{
    cDB *db = mainDb();
    if (!db || !m_valid)
        return;
    const DateFilter filter = DateFilter::current();
    const QString sDV = Texts::Get(SettingKey::TXT_DVBR);
    const QString sOT = Texts::Get(SettingKey::TXT_OT);
    // The key picks the query: one starting with T goes to ExpandAct, any other with a number to
    // ExpandVersion. A key without a number gets nullopt and no query runs.
    RefTreeItems::expand(item, [&](const QString &key) -> std::optional<std::vector<RefNode>> {
        const auto id = ReferenceQueries::keyNumber(key);
        if (!id)
            return std::nullopt;
        if (key.startsWith(u'T'))
            return ReferenceQueries::ExpandAct(*db, m_documentId, *id, filter, sDV, sOT);
        return ReferenceQueries::ExpandVersion(*db, m_documentId, *id, filter, m_designation);
    });
}

// A false return leaves the window loaded, so that another entry can be chosen.
bool frmChenDetails::OpenNode(QTreeWidgetItem *item)
{
    cDB *db = mainDb();
    if (!item || !item->parent() || !db)
        return false;
    // The document window takes the activation, and the window closes with it.
    if (!RefTreeItems::open(*db, item))
        return false;
    unload();
    return true;
}
