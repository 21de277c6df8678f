/*
 * Lists what refers to an act in two trees, one for other acts and one for other documents, each
 * read a page at a time. Loading turns the version in dvi into the act dti, restores the window's
 * place and fills both trees from their first page. From then on the two offsets are the paging
 * state: page moves one of them and FillTrees reads that list again. Deeper levels are queried
 * when an entry is expanded. Opening an entry hides the window, so its trees and offsets remain
 * for the next showing.
 */
#include "references/frmToPrepratki.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "library/DocLookups.h"
#include "references/RefTreeItems.h"
#include "library/ReferenceQueries.h"
#include "core/SettingKeys.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "core/cDB.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"

namespace {

// Built on the first call and shared afterwards. onLoad and onUnload must use the same keys, or
// the place saved by one would not be found by the other.
const PlacementKeys &placementKeys()
{
    static const PlacementKeys keys{QString::fromLatin1(SettingKey::ToPrepratki_TOP),
                                    QString::fromLatin1(SettingKey::ToPrepratki_LEFT),
                                    QString::fromLatin1(SettingKey::ToPrepratki_WidTH),
                                    QString::fromLatin1(SettingKey::ToPrepratki_HEIGHT)};
    return keys;
}

cDB *mainDb()
{
    return ModStaticOptions::GetOptions().DB();
}

} // namespace

frmToPrepratki::frmToPrepratki(QWidget *parent) : ReferenceWindow(QStringLiteral("frmToPrepratki"), WhenDeactivated::Hide, parent)
{
    buildControls();
}

void frmToPrepratki::buildControls()
{
    setWindowTitle(QStringLiteral("Препратки КЪМ документа"));
    resize(Twips::toPixels(10905), Twips::toPixels(6015));
    auto button = [this](const QString &text, int width) {
        auto *b = new QPushButton(text, this);
        FontLayout::setDesignMinimum(b, QSize(Twips::toPixels(width), Twips::toPixels(375)));
        // Enter should follow the list that has the focus, which eventFilter arranges with
        // setDefault; an auto-default button could take that role over when focused in a dialog.
        b->setAutoDefault(false);
        return b;
    };
    lblFromLaw = new QLabel(QStringLiteral("Препратки от актове"), this);
    tvwLawPrepratki = new QTreeWidget(this);
    tvwLawPrepratki->setHeaderHidden(true);
    RefTreeItems::showWholeTexts(tvwLawPrepratki);
    cmdLawLeft = button(QStringLiteral("<<"), 975);
    cmdLawOpen = button(QStringLiteral("Отвори"), 1215);
    cmdLawRight = button(QStringLiteral(">>"), 975);
    lblFromDoc = new QLabel(QStringLiteral("Препратки от други документи"), this);
    tvwDocPrepratki = new QTreeWidget(this);
    tvwDocPrepratki->setHeaderHidden(true);
    RefTreeItems::showWholeTexts(tvwDocPrepratki);
    cmdDocLeft = button(QStringLiteral("<<"), 975);
    cmdDocOpen = button(QStringLiteral("Отвори"), 1215);
    cmdDocRight = button(QStringLiteral(">>"), 975);
    cmdExit = button(QStringLiteral("Изход"), 1215);

    // Each list under its label, the page buttons under it (the previous page on the left,
    // Open in the middle, the next page on the right), the two lists sharing the height;
    // Изход in the middle at the foot.
    auto pager = [](QPushButton *left, QPushButton *open, QPushButton *right) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(Twips::toPixels(60), 0, 0, 0);
        row->addWidget(left);
        row->addStretch(1);
        row->addWidget(open);
        row->addStretch(1);
        row->addWidget(right);
        return row;
    };
    for (QLabel *l : {lblFromLaw, lblFromDoc})
        l->setContentsMargins(Twips::toPixels(60), 0, 0, 0);
    // The lists give up their height first, down to a few lines, when the window is made small.
    for (QTreeWidget *tree : {tvwLawPrepratki, tvwDocPrepratki})
        tree->setMinimumHeight(Twips::toPixels(300));
    auto *exit = new QHBoxLayout;
    exit->addStretch(1);
    exit->addWidget(cmdExit);
    exit->addStretch(1);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(Twips::toPixels(180), Twips::toPixels(60), Twips::toPixels(150), Twips::toPixels(120));
    all->setSpacing(Twips::toPixels(60));
    all->addWidget(lblFromLaw);
    all->addWidget(tvwLawPrepratki, 1);
    all->addLayout(pager(cmdLawLeft, cmdLawOpen, cmdLawRight));
    all->addSpacing(Twips::toPixels(60));
    all->addWidget(lblFromDoc);
    all->addWidget(tvwDocPrepratki, 1);
    all->addLayout(pager(cmdDocLeft, cmdDocOpen, cmdDocRight));
    all->addSpacing(Twips::toPixels(60));
    all->addLayout(exit);
    FontLayout::keepSize(this, QSize(Twips::toPixels(5000), Twips::toPixels(3000)), FontLayout::Sizing::Minimum);
    cmdLawLeft->setEnabled(false);
    cmdLawOpen->setEnabled(false);
    cmdDocLeft->setEnabled(false);

    // The filter is how the window learns that a list has received the focus, since QTreeWidget
    // has no signal for it.
    tvwLawPrepratki->installEventFilter(this);
    tvwDocPrepratki->installEventFilter(this);
    for (QTreeWidget *tree : {tvwLawPrepratki, tvwDocPrepratki}) {
        // Children are asked for on expansion, so loading costs only the two top-level pages.
        connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { expand(item); });
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { OpenNode(item); });
    }
    // A click on any entry enables Open, a top-level one included, unlike in frmPrepratki where
    // top-level entries are headings.
    connect(tvwLawPrepratki, &QTreeWidget::itemClicked, this, [this] { cmdLawOpen->setEnabled(true); });
    connect(tvwDocPrepratki, &QTreeWidget::itemClicked, this, [this] { cmdDocOpen->setEnabled(true); });
    // Moving from one entry to another with the keys counts as a click; the first entry that
    // the tree makes current as it takes the focus does not.
    connect(tvwLawPrepratki, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *now, QTreeWidgetItem *before) {
                if (now && before)
                    cmdLawOpen->setEnabled(true);
            });
    connect(tvwDocPrepratki, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *now, QTreeWidgetItem *before) {
                if (now && before)
                    cmdDocOpen->setEnabled(true);
            });
    connect(cmdLawOpen, &QPushButton::clicked, this, [this] { OpenNode(tvwLawPrepratki->currentItem()); });
    connect(cmdDocOpen, &QPushButton::clicked, this, [this] { OpenNode(tvwDocPrepratki->currentItem()); });
    // The first argument picks the list as in FillTrees, 1 for acts and 2 for documents; the
    // second is the direction.
    connect(cmdLawLeft, &QPushButton::clicked, this, [this] { page(1, -1); });
    connect(cmdLawRight, &QPushButton::clicked, this, [this] { page(1, 1); });
    connect(cmdDocLeft, &QPushButton::clicked, this, [this] { page(2, -1); });
    connect(cmdDocRight, &QPushButton::clicked, this, [this] { page(2, 1); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
}

bool frmToPrepratki::onLoad()
{
    oFontDlg().SetToForm(this);
    const QString sDV = Texts::Get(SettingKey::TXT_DVBR);
    const QString sOT = Texts::Get(SettingKey::TXT_OT);
    cmdLawOpen->setEnabled(false);
    cmdDocOpen->setEnabled(false);
    cDB *db = mainDb();
    if (!db || dvi <= 0)
        return false;
    // The queries on referring entries work by act, not by version, so a version that leads to no
    // positive act id refuses the load.
    const auto title = ReferenceQueries::parseId(DocLookups::GetDocTitidByVerid(*db, dvi));
    if (!title || *title <= 0)
        return false;
    dti = *title;
    // A missing row here or in the next query does not stop the load; the caption just lacks that
    // part.
    const auto act = db->GetSingleRow(QStringLiteral("SELECT tt, tid FROM dt WHERE id=") + QString::number(dti),
                                      std::nullopt, true);
    if (act)
        sDocTitle = (*act)["tt"];
    const auto version = db->GetSingleRow(QStringLiteral("SELECT dv, vtd FROM dv WHERE id=") + QString::number(dvi),
                                          std::nullopt, true);
    // The issue number as stored: a damaged one is shown as it is, not a reason to fail.
    const QString issue = version ? (*version)["dv"] : QString();
    const QString date = version ? ReferenceQueries::displayDate((*version)["vtd"]) : QString();
    setWindowIcon(QIcon());
    setWindowTitle(Texts::Get(SettingKey::TXT_LINKS_TO_DOC_TITLE) + QLatin1Char(' ') + sDocTitle + QStringLiteral(" (")
                   + sDV + QLatin1Char(' ') + issue + QLatin1Char(' ') + sOT + QLatin1Char(' ') + date
                   + QLatin1Char(')'));
    cmdLawOpen->setText(Texts::Get(SettingKey::TXT_OPEN));
    cmdDocOpen->setText(Texts::Get(SettingKey::TXT_OPEN));
    cmdExit->setText(Texts::Get(SettingKey::TXT_EXIT));
    // The button texts take their number from kPageSize, the same constant that page steps by, so
    // they stay right if it changes. A page size of 50 would give "50 >>>" and "<<< 50".
    const QString next = QString::number(ReferenceQueries::kPageSize) + QStringLiteral(" >>>");
    const QString previous = QStringLiteral("<<< ") + QString::number(ReferenceQueries::kPageSize);
    cmdLawRight->setText(next);
    cmdDocRight->setText(next);
    cmdLawLeft->setText(previous);
    cmdDocLeft->setText(previous);
    // Must come before FillTrees, which reads the offsets; a window loaded again would otherwise
    // start on the page it was left at.
    m_lawOffset = 0;
    m_docOffset = 0;

    WindowPlacement::restore(this, placementKeys());
    // The top of a stored place is kept within reach of the title bar.
    const int maxTop = Twips::toPixels(2000);
    // Only a window that has been given an explicit position is corrected, and only its top. If
    // maxTop is 133 pixels, a stored top of 900 becomes 133 and the left edge stays; a top of 100
    // is left alone.
    if (y() > maxTop && testAttribute(Qt::WA_Moved))
        move(x(), maxTop);
    FillTrees(0);
    return true;
}

void frmToPrepratki::onUnload()
{
    // The place is written only while the window counts as loaded, so a refused load does not
    // replace the stored place with one the user never chose.
    if (isLoaded())
        WindowPlacement::save(this, placementKeys());
}

// which selects what is read again: 0 both lists, 1 the acts, 2 the documents. Paging one list
// therefore leaves the other with its expanded entries and selection.
void frmToPrepratki::FillTrees(int which)
{
    cDB *db = mainDb();
    if (!db)
        return;
    const DateFilter filter = DateFilter::current();
    const QString none = Texts::Get(SettingKey::TXT_LINKS2CHLEN_NOLINKS);
    // The next-page button comes before the previous-page one in the parameters; both are plain
    // QPushButton pointers, so the compiler would not notice a swap.
    auto fill = [&](QTreeWidget *tree, const RefPage &p, QPushButton *right, QPushButton *left, int offset) {
        tree->clear();
        for (const RefNode &n : p.nodes)
            RefTreeItems::add(tree, nullptr, n);
        // An empty result gets one entry with the "no links" text, so the user does not face a
        // blank list.
        if (tree->topLevelItemCount() == 0)
            RefTreeItems::add(tree, nullptr, RefNode{QStringLiteral("NONE"), none, QString(), false, {}});
        // Next depends on what the query found beyond this page, Previous only on the offset. At
        // offset 0 Previous is off; after one step forward it is on.
        right->setEnabled(p.hasNext);
        left->setEnabled(offset > 0);
    };
    if (which == 0 || which == 1)
        fill(tvwLawPrepratki, ReferenceQueries::ReferringActs(*db, dti, m_lawOffset, filter), cmdLawRight, cmdLawLeft,
             m_lawOffset);
    if (which == 0 || which == 2)
        fill(tvwDocPrepratki, ReferenceQueries::ReferringDocuments(*db, dti, m_docOffset, filter), cmdDocRight,
             cmdDocLeft, m_docOffset);
}

void frmToPrepratki::page(int which, int step)
{
    // A reference, so the new offset is stored in the member and FillTrees picks it up.
    int &offset = which == 1 ? m_lawOffset : m_docOffset;
    // The lower end is held at 0. With a page size of 50, a step forward from 0 gives 50, a step
    // back gives 0, and another step back gives max(0, -50), still 0. There is no upper limit
    // here: the next-page button is enabled only when hasNext was true.
    offset = qMax(0, offset + step * ReferenceQueries::kPageSize);
    FillTrees(which);
}

void frmToPrepratki::expand(QTreeWidgetItem *item)
{
    cDB *db = mainDb();
    if (!db)
        return;
    const DateFilter filter = DateFilter::current();
    const QString sDV = Texts::Get(SettingKey::TXT_DVBR);
    const QString sOT = Texts::Get(SettingKey::TXT_OT);
    // The callback supplies the children for a key: one starting with T is an act and goes to
    // ExpandAct, any other is treated as a version. A key without a number gives nullopt, which is
    // distinct from an empty list. Since it captures the locals by reference, it must not be kept
    // beyond this call.
    RefTreeItems::expand(item, [&](const QString &key) -> std::optional<std::vector<RefNode>> {
        const auto id = ReferenceQueries::keyNumber(key);
        if (!id)
            return std::nullopt;
        // dti goes into both queries along with the entry's own id, which ties the children to the
        // act this window is about.
        if (key.startsWith(u'T'))
            return ReferenceQueries::ExpandAct(*db, dti, *id, filter, sDV, sOT);
        return ReferenceQueries::ExpandVersion(*db, dti, *id, filter);
    });
}

bool frmToPrepratki::OpenNode(QTreeWidgetItem *item)
{
    cDB *db = mainDb();
    // The item is null when Open is pressed with no current entry, which can happen because focus
    // alone enables the documents' button.
    if (!item || !db)
        return false;
    // The document window takes the activation: the window hides, kept for the next call.
    if (!RefTreeItems::open(*db, item))
        return false;
    hide();
    return true;
}

bool frmToPrepratki::eventFilter(QObject *watched, QEvent *event)
{
    // Only the arrival of focus in a list is acted on. When the focus moves on to a button nothing
    // changes, so the Open button of the last list stays usable for the click.
    if (event->type() == QEvent::FocusIn) {
        // The list that has the focus owns Enter and its Open button.
        if (watched == tvwLawPrepratki) {
            cmdLawOpen->setDefault(true);
            cmdDocOpen->setDefault(false);
            cmdDocOpen->setEnabled(false);
        } else if (watched == tvwDocPrepratki) {
            // The documents' Open is enabled as soon as its list has the focus, while the acts'
            // Open waits for a click or a move between entries. Each branch also switches off the
            // other list's button, so Enter cannot open an entry from the list without focus.
            cmdDocOpen->setDefault(true);
            cmdDocOpen->setEnabled(true);
            cmdLawOpen->setDefault(false);
            cmdLawOpen->setEnabled(false);
        }
    }
    // The event is passed on in every case: the filter only observes, and the tree still handles
    // its own focus.
    return VForm::eventFilter(watched, event);
}

