/*
 * Shows the references made by one version of an act as a tree and opens the one the user picks.
 * Loading runs a single query for dvi, builds the caption from its result and adds its roots to
 * the tree. Top-level entries serve as headings: only an entry with a parent enables Open or can
 * be opened. A successful opening hides the window and keeps the tree, so dvi must be set before
 * loading and is not read again afterwards.
 */
#include "references/frmPrepratki.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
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

frmPrepratki::frmPrepratki(QWidget *parent) : ReferenceWindow(QStringLiteral("frmPrepratki"), WhenDeactivated::Hide, parent)
{
    buildControls();
}

void frmPrepratki::buildControls()
{
    setWindowTitle(QStringLiteral("Препратки ОТ документа"));
    lbl = new QLabel(QStringLiteral("Препратки ОТ документа"), this);
    lbl->setWordWrap(true);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The caption's design height of three lines; a longer one gets the lines it needs.
    FontLayout::setDesignMinimum(lbl, QSize(0, Twips::toPixels(795)));
    tvwPrepratki = new QTreeWidget(this);
    tvwPrepratki->setHeaderHidden(true);
    RefTreeItems::showWholeTexts(tvwPrepratki);
    cmdOpen = new QPushButton(QStringLiteral("Отвори"), this);
    cmdOpen->setDefault(true);
    cmdOpen->setEnabled(false);
    cmdExit = new QPushButton(QStringLiteral("Изход"), this);
    for (QPushButton *b : {cmdOpen, cmdExit})
        FontLayout::setDesignMinimum(b, QSize(Twips::toPixels(1335), Twips::toPixels(435)));
    auto *buttons = new ButtonRow;
    buttons->setContentsMargins(Twips::toPixels(120), 0, Twips::toPixels(120), 0);
    buttons->addLeft(cmdOpen);
    buttons->addRight(cmdExit);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(Twips::toPixels(180), Twips::toPixels(180), Twips::toPixels(180), Twips::toPixels(150));
    all->setSpacing(Twips::toPixels(165));
    all->addWidget(lbl);
    all->addWidget(tvwPrepratki, 1);
    all->addLayout(buttons);
    FontLayout::keepSize(this, QSize(Twips::toPixels(6855), Twips::toPixels(5085)), FontLayout::Sizing::Fixed);

    connect(tvwPrepratki, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { NodeClick(item); });
    // Covers moves with the arrow keys, which send no click. The item is null when the tree loses
    // its current entry, and NodeClick then disables Open.
    connect(tvwPrepratki, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { NodeClick(item); });
    connect(tvwPrepratki, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { OpenNode(item); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { OpenNode(tvwPrepratki->currentItem()); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
}

bool frmPrepratki::onLoad()
{
    oFontDlg().SetToForm(this);
    // Both texts must be read before SetTexts, which puts them into the caption.
    sDV = Texts::Get(SettingKey::TXT_DVBR);
    sOT = Texts::Get(SettingKey::TXT_OT);
    cmdOpen->setEnabled(false);
    tvwPrepratki->clear();
    cDB *db = ModStaticOptions::GetOptions().DB();
    if (!db || dvi <= 0)
        return false;
    const ReferenceQueries::FromVersion refs = ReferenceQueries::ReferencesFrom(
        *db, dvi, DateFilter::current(), Texts::Get(SettingKey::TXT_LINKS_FROM_DOC_TOLAWS),
        Texts::Get(SettingKey::TXT_LINKS_FROM_DOC_TODOCS), Texts::Get(SettingKey::TXT_LINKS_FROM_DOC_NOLINKS));
    // A failed query refuses the load before dti or the caption is touched; a version without
    // references is a different case, for which the query is given its own text.
    if (!refs.ok)
        return false;
    dti = refs.dti;
    SetTexts(refs.title, refs.issue, ReferenceQueries::displayDate(refs.dateKey));
    for (const RefNode &root : refs.roots)
        RefTreeItems::add(tvwPrepratki, nullptr, root);
    // The window starts with nothing chosen, so Enter opens nothing until the user picks an entry.
    tvwPrepratki->setCurrentItem(nullptr);
    cmdOpen->setEnabled(false);
    return true;
}

// The caption is the title text and the act's title, then in brackets the issue and its date. No
// space is added between sDV and the issue, so any gap there has to come from the text itself.
void frmPrepratki::SetTexts(const QString &title, const QString &issue, const QString &date)
{
    setWindowIcon(QIcon());
    const QString caption = Texts::Get(SettingKey::TXT_LINKS_FROM_DOC_TITLE) + QLatin1Char(' ') + title
                            + QStringLiteral(" (") + sDV + issue + QLatin1Char(' ') + sOT + QLatin1Char(' ') + date
                            + QLatin1Char(')');
    setWindowTitle(caption);
    lbl->setText(caption);
    cmdOpen->setText(Texts::Get(SettingKey::TXT_OPEN));
    cmdExit->setText(Texts::Get(SettingKey::TXT_EXIT));
}

void frmPrepratki::NodeClick(QTreeWidgetItem *item)
{
    cmdOpen->setEnabled(item && item->parent());
}

bool frmPrepratki::OpenNode(QTreeWidgetItem *item)
{
    // The test for a parent is repeated here because a double click arrives without passing
    // through the Open button and its enabled state.
    cDB *db = ModStaticOptions::GetOptions().DB();
    if (!item || !item->parent() || !db)
        return false;
    // The document window takes the activation: the window hides, kept for the next call.
    if (!RefTreeItems::open(*db, item))
        return false;
    hide();
    return true;
}
