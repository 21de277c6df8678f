/*
 * Runs the search over the whole database: it gathers the query, categories, dates and options,
 * has the SQL built and run, and puts the hits in a new frmResult. Command1_Click is the main
 * path, and finishSearch must follow on each exit taken after m_searching is set while the window
 * lives. Events are handled during a search, so the same button stops it and the window can even
 * be closed; that is why pointers are guarded and closing is put off until the search ends.
 * Closing normally only hides the window, which keeps its query and ticks. The status panel is
 * shared with the main window and its text is swapped at each activation.
 */
#include "search/frmSearch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "platform/MainWindow.h"
#include "core/ProgramState.h"
#include "search/SearchCategories.h"
#include "search/SearchRun.h"
#include "core/SettingKeys.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "platform/WindowPlaces.h"
#include "core/cDB.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "search/frmResult.h"
#include "platform/modMsgBox.h"

namespace {

// Each tree item carries this prefix plus its category number, so category 12 is "key12".
// fillTrees builds the key, and CollectTickedCategories cuts the prefix off to get the number
// back.
const QString kKeyPrefix = QStringLiteral("key");

// The hourglass over the application while a search runs, restored on every exit.
struct BusyCursor {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; tying the pair
    // to a local object covers the early returns too.
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString todayIso()
{
    // This is the form in which sFromDate and sToDate are kept and passed to the query;
    // openChooser parses the same pattern, so the two must change together.
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

QString todayCaption()
{
    return Clock::today().toString(QStringLiteral("dd. MM. yyyy"));
}

void setCaptionColour(QCheckBox *box, const QColor &c)
{
    QPalette p = box->palette();
    // Both roles are set because it depends on the style which of them draws the caption of a
    // check box.
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    box->setPalette(p);
}

} // namespace

frmSearch::frmSearch() : VForm(QStringLiteral("frmSearch"), VForm::Floating)
{
    buildControls();
}

frmSearch::~frmSearch() = default;

void frmSearch::buildControls()
{
    setWindowTitle(QStringLiteral("Търсене в цялата база"));
    auto name = [](QWidget *w, const char *n) { w->setObjectName(QString::fromLatin1(n)); };
    txtSearch = new QLineEdit(this);
    name(txtSearch, "txtSearch");
    txtSearch->setMaxLength(SearchQuery::kMaxQueryLength);
    txtSearch->installEventFilter(this);
    cmdAND = new TextButton(QStringLiteral("И"), this, Twips::toPixels(600));
    name(cmdAND, "cmdAND");
    cmdOR = new TextButton(QStringLiteral("ИЛИ"), this, Twips::toPixels(600));
    name(cmdOR, "cmdOR");
    cmdBEZ = new TextButton(QStringLiteral("БЕЗ"), this, Twips::toPixels(600));
    name(cmdBEZ, "cmdBEZ");
    // With Tab focus only, a mouse click on an operator leaves the focus in the query box, while
    // the keyboard can still reach the buttons.
    for (QPushButton *b : {cmdAND, cmdOR, cmdBEZ})
        b->setFocusPolicy(Qt::TabFocus);
    chkLastVer = new QCheckBox(QStringLiteral("Само в последни редакции"), this);
    name(chkLastVer, "chkLastVer");
    chkLastVer->setChecked(true);
    Label2 = new QLabel(QStringLiteral("От дата:"), this);
    name(Label2, "Label2");
    chkFrom = new QCheckBox(this);
    name(chkFrom, "chkFrom");
    cmdFrom = new TextButton(QStringLiteral("]["), this, Twips::toPixels(255));
    name(cmdFrom, "cmdFrom");
    chkTitlesOnly = new QCheckBox(QStringLiteral("Само в заглавията"), this);
    name(chkTitlesOnly, "chkTitlesOnly");
    chkTitlesOnly->setChecked(true);
    Label3 = new QLabel(QStringLiteral("До дата:"), this);
    name(Label3, "Label3");
    chkTo = new QCheckBox(this);
    name(chkTo, "chkTo");
    cmdTo = new TextButton(QStringLiteral("]["), this, Twips::toPixels(255));
    name(cmdTo, "cmdTo");
    chkCanceled = new QCheckBox(QStringLiteral("Само в Отменени актове"), this);
    name(chkCanceled, "chkCanceled");
    chkActive = new QCheckBox(QStringLiteral("Само в Действащи актове"), this);
    name(chkActive, "chkActive");
    chkActive->setChecked(true);
    Frame2 = new QGroupBox(QStringLiteral("Категории:"), this);
    name(Frame2, "Frame2");
    TreeView1 = new QTreeWidget(Frame2);
    name(TreeView1, "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setUniformRowHeights(true);
    Command1 = new QPushButton(QStringLiteral("Търси"), this);
    name(Command1, "Command1");
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    FontLayout::setDesignMinimum(Command1, QSize(Twips::toPixels(1515), Twips::toPixels(435)));
    progress = new QProgressBar(this);
    name(progress, "progress");
    // Equal ends of the range make the bar a moving busy sign, since the length of a search isn't
    // known beforehand.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->hide();
    // The bar takes its room in the row also while hidden, so the window keeps its size.
    QSizePolicy keep = progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(keep);

    // The query with its operators; the options beside the date limits; the categories;
    // the search button. Design margins and gaps of the form, sizes from the fonts.
    auto *query = new QHBoxLayout;
    query->setSpacing(Twips::toPixels(105));
    query->addWidget(txtSearch, 1);
    query->addWidget(cmdAND);
    query->addWidget(cmdOR);
    query->addWidget(cmdBEZ);
    auto *options = new QGridLayout;
    options->setContentsMargins(Twips::toPixels(60), 0, 0, 0);
    options->setHorizontalSpacing(Twips::toPixels(105));
    options->setVerticalSpacing(Twips::toPixels(45));
    options->addWidget(chkLastVer, 0, 0);
    options->addWidget(Label2, 0, 1);
    options->addWidget(chkFrom, 0, 2);
    options->addWidget(cmdFrom, 0, 3);
    options->addWidget(chkTitlesOnly, 1, 0);
    options->addWidget(Label3, 1, 1);
    options->addWidget(chkTo, 1, 2);
    options->addWidget(cmdTo, 1, 3);
    options->addWidget(chkCanceled, 2, 0);
    options->addWidget(chkActive, 2, 1, 1, 3);
    options->setColumnStretch(0, 1);
    options->setColumnStretch(2, 1);
    auto *tree = new QVBoxLayout(Frame2);
    tree->setContentsMargins(Twips::toPixels(60), Twips::toPixels(60), Twips::toPixels(60), Twips::toPixels(60));
    tree->addWidget(TreeView1);
    auto *search = new QHBoxLayout;
    search->setContentsMargins(Twips::toPixels(60), 0, 0, 0);
    search->setSpacing(Twips::toPixels(120));
    search->addWidget(Command1);
    search->addWidget(progress, 1, Qt::AlignVCenter);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(Twips::toPixels(60), Twips::toPixels(60), Twips::toPixels(90), Twips::toPixels(60));
    all->setSpacing(Twips::toPixels(105));
    all->addLayout(query);
    all->addLayout(options);
    all->addWidget(Frame2, 1);
    all->addLayout(search);
    FontLayout::keepSize(this, QSize(Twips::toPixels(5865), Twips::toPixels(4905)), FontLayout::Sizing::Fixed);

    connect(cmdAND, &QPushButton::clicked, this, [this] { InsertOperator(SearchQuery::Operator::And); });
    connect(cmdOR, &QPushButton::clicked, this, [this] { InsertOperator(SearchQuery::Operator::Or); });
    connect(cmdBEZ, &QPushButton::clicked, this, [this] { InsertOperator(SearchQuery::Operator::Without); });
    connect(Command1, &QPushButton::clicked, this, &frmSearch::Command1_Click);
    connect(cmdFrom, &QPushButton::clicked, this, &frmSearch::cmdFrom_Click);
    connect(cmdTo, &QPushButton::clicked, this, &frmSearch::cmdTo_Click);
    connect(chkFrom, &QCheckBox::toggled, this, [this] { updateLimitColour(chkFrom); });
    connect(chkTo, &QCheckBox::toggled, this, [this] { updateLimitColour(chkTo); });
    // The signal comes for a tick by the user; the fill and the propagation block the tree's
    // signals, so their own changes don't come back here.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        PropagateCheck(item);
        TreeView1->setCurrentItem(item);
    });
}

frmSearch *frmSearch::existing()
{
    const auto open = FormRegistry::byClass(QStringLiteral("frmSearch"));
    return open.isEmpty() ? nullptr : qobject_cast<frmSearch *>(open.first());
}

frmSearch *frmSearch::instance()
{
    // An open window is reused with its query and ticks. Otherwise one is created and loaded but
    // not shown, and a load that fails gives nullptr, which callers have to test for.
    if (frmSearch *open = existing())
        return open;
    auto *f = new frmSearch();
    if (!f->load())
        return nullptr;
    return f;
}

void frmSearch::ShowSearch()
{
    frmSearch *f = instance();
    if (!f)
        return;
    f->showForm(false);
    if (f->isMinimized())
        f->showNormal();
    f->raise();
    f->focusForm();
    // The focus goes on to the query box, where the typing continues.
    if (f->txtSearch)
        f->txtSearch->setFocus(Qt::ActiveWindowFocusReason);
}

void frmSearch::TypeOn(const QString &typed)
{
    QPointer<frmSearch> f = instance();
    if (!f || !f->txtSearch)
        return;
    // Activation normally selects the whole query, and the next key would then replace it. The
    // flag makes onActivated put the cursor at the end instead. It is set only when an activation
    // is still to come; in an active window it would linger and affect a later one.
    if (!f->m_active)
        f->m_typedOn = true;
    // Moving the cursor also drops a selection, so the typed text is added: "наем" and "и" give
    // "наеми" instead of just "и".
    f->txtSearch->setCursorPosition(int(f->txtSearch->text().size()));
    ShowSearch();
    // Showing the window can run other code, so the guarded pointer is tested once more.
    if (f && f->txtSearch)
        f->txtSearch->insert(typed);
}

void frmSearch::setTexts()
{
    setWindowTitle(QStringLiteral("Търсене в цялата база"));
    // An empty text from the settings leaves the caption given in buildControls, so a button never
    // ends up blank.
    auto set = [](QAbstractButton *b, const char *key) {
        const QString t = Texts::Get(key);
        if (!t.isEmpty())
            b->setText(t);
    };
    set(cmdAND, SettingKey::TXT_SEARCH_AND);
    set(cmdOR, SettingKey::TXT_SEARCH_OR);
    set(cmdBEZ, SettingKey::TXT_SEARCH_ANDNOT);
    set(chkLastVer, SettingKey::TXT_SEARCH_LASTVERONLY);
    set(chkTitlesOnly, SettingKey::TXT_SEARCH_TITLESONLY);
    set(Command1, SettingKey::TXT_SEARCH_SEARCH);
    if (const QString t = Texts::Get(SettingKey::TXT_SEARCH_FROMDATE); !t.isEmpty())
        Label2->setText(t);
    if (const QString t = Texts::Get(SettingKey::TXT_SEARCH_TODATE); !t.isEmpty())
        Label3->setText(t);
    if (const QString t = Texts::Get(SettingKey::TXT_SEARCH_CATS); !t.isEmpty())
        Frame2->setTitle(t);
}

bool frmSearch::onLoad()
{
    oFontDlg().SetToForm(this);
    bGoClose = false;
    setWindowIcon(QIcon());
    setTexts();
    // Both limits start at today but switched off; while its box is unticked, a date is not passed
    // to the query.
    sFromDate = sToDate = todayIso();
    chkFrom->setText(todayCaption());
    chkTo->setText(todayCaption());
    chkFrom->setChecked(false);
    chkTo->setChecked(false);
    // The colour is set directly because toggled is not sent when the box was unticked already.
    updateLimitColour(chkFrom);
    updateLimitColour(chkTo);
    fillTrees();
    // This holds the as-of-date state seen at the last activation; onActivated compares against
    // it.
    bKakEBiloChanged = false;
    FontLayout::refresh(this);
    if (QWidget *main = VForm::mainWindow()) {
        // Centring needs the final size, so it comes after the font, the texts and the layout
        // refresh. A main window at left 100 and 1000 wide puts a window 400 wide at 400.
        const QRect g = main->geometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
    return true;
}

// ---- categories ----

void frmSearch::fillTrees()
{
    cDB *db = ModStaticOptions::GetOptions().DB();
    if (!db)
        return;
    const SearchCategories::Tree tree = SearchCategories::load(*db);
    if (!tree.ok)
        return;
    // Each setCheckState below would otherwise send itemChanged and start PropagateCheck on a
    // half-built tree.
    const QSignalBlocker block(TreeView1);
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    QHash<QString, QTreeWidgetItem *> byKey;
    if (tree.root) {
        auto *root = new QTreeWidgetItem(TreeView1, QStringList(tree.root->nm));
        const QString key = kKeyPrefix + QString::number(tree.root->id);
        root->setData(0, Qt::UserRole, key);
        root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
        root->setCheckState(0, Qt::Checked);
        byKey.insert(key, root);
        for (const SearchCategories::Node &n : tree.children) {
            // A parent must come before its children in the loaded order: a node whose pid isn't
            // in the map yet is left out, and so is everything below it. Of two nodes with the
            // same number the first stays.
            QTreeWidgetItem *parent = byKey.value(kKeyPrefix + QString::number(n.pid));
            const QString k = kKeyPrefix + QString::number(n.id);
            if (!parent || byKey.contains(k))
                continue;
            auto *item = new QTreeWidgetItem(parent, QStringList(n.nm));
            item->setData(0, Qt::UserRole, k);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
            byKey.insert(k, item);
        }
        root->setExpanded(true);
    }
    TreeView1->setUpdatesEnabled(true);
}

void frmSearch::PropagateCheck(QTreeWidgetItem *node)
{
    // A leaf has nothing to pass down. Ticks go only downwards: changing a child leaves the tick
    // of its parent as it was, which does no harm because only the leaves are read.
    if (!node || node->childCount() == 0)
        return;
    const QSignalBlocker block(TreeView1);
    TreeView1->setUpdatesEnabled(false);
    const Qt::CheckState state = node->checkState(0);
    // An explicit work list takes the place of recursion, so each descendant gets the state of the
    // changed node at whatever depth it is.
    QList<QTreeWidgetItem *> todo{node};
    while (!todo.isEmpty()) {
        QTreeWidgetItem *n = todo.takeLast();
        for (int i = 0; i < n->childCount(); ++i) {
            n->child(i)->setCheckState(0, state);
            todo.append(n->child(i));
        }
    }
    TreeView1->setUpdatesEnabled(true);
}

QList<int32_t> frmSearch::CollectTickedCategories(bool *allTicked) const
{
    QList<int32_t> ids;
    bool all = true;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        QTreeWidgetItem *n = *it;
        // Only leaves count; a node with children is just a way to tick them together. A root
        // without children is itself a leaf.
        if (n->childCount() > 0)
            continue;
        if (n->checkState(0) != Qt::Checked) {
            all = false;
            continue;
        }
        bool ok = false;
        const int32_t id = n->data(0, Qt::UserRole).toString().mid(kKeyPrefix.size()).toInt(&ok);
        if (ok)
            ids.append(id);
    }
    if (allTicked)
        *allTicked = all;
    // An empty list has two meanings, told apart by allTicked. With the leaves 5, 6, 7, ticking 5
    // and 7 gives {5, 7} and false, ticking all gives an empty list and true, ticking none gives
    // an empty list and false. A tree with no items counts as all ticked.
    return all ? QList<int32_t>() : ids;
}

// ---- the query box ----

void frmSearch::InsertOperator(SearchQuery::Operator op)
{
    const int p = txtSearch->cursorPosition();
    const QString before = txtSearch->text().left(p);
    QString trimmedBefore = before;
    while (!trimmedBefore.isEmpty() && trimmedBefore.back().isSpace())
        trimmedBefore.chop(1);
    // An operator needs something on its left: at least two characters before the cursor, not all
    // of them spaces, and no ']' as the last one that isn't a space. So "закон " with the cursor
    // at 6 gets the operator, while a lone "а" or text ending in "] " gets none.
    if (p > 1 && !trimmedBefore.isEmpty() && !trimmedBefore.endsWith(QLatin1Char(']')))
        txtSearch->insert(SearchQuery::OperatorText(op));
    // The focus returns to the box also when nothing was inserted, for an operator button reached
    // with Tab holds it until then.
    txtSearch->setFocus(Qt::OtherFocusReason);
}

bool frmSearch::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the key, so a typed single or double quote does not reach the query
    // box.
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString t = k->text();
        if (t == QLatin1String("'") || t == QLatin1String("\""))
            return true;
    }
    return VForm::eventFilter(watched, event);
}

void frmSearch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc first stops a running search and leaves the window open; only with no search running
        // does it hide the window.
        if (m_searching)
            stopSearch();
        else
            hide();
        return;
    }
    // Enter anywhere in the window is the search button's, except on another button,
    // which it presses. The query box, the boxes and the tree pass it on to here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QPushButton *>(focusWidget());
        if (button && button != Command1 && isAncestorOf(button))
            button->click();
        else
            Command1_Click();
        return;
    }
    VForm::keyPressEvent(event);
}

// ---- date limits ----

void frmSearch::updateLimitColour(QCheckBox *box)
{
    setCaptionColour(box, box->isChecked() ? QColor(255, 0, 0) : QColor(0x80, 0x80, 0x80));
}

void frmSearch::openChooser(int status, const QString &date, QPushButton *button)
{
    frmDateChooser *c = frmDateChooser::instance();
    if (!c)
        return;
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    // A date that can't be parsed opens the chooser on today. The fields must be filled before
    // ShowAt.
    const QDate shown = d.isValid() ? d : Clock::today();
    c->iDay = static_cast<int16_t>(shown.day());
    c->iMonth = static_cast<int16_t>(shown.month());
    c->iYear = static_cast<int16_t>(shown.year());
    // Status 1 is the "from" limit and 2 the "to" limit; setDateLimit uses the same numbers to
    // pick the box.
    c->iStatus = static_cast<int16_t>(status);
    c->setTarget(this, this);
    // Below the button, its right edge a little right of the button's.
    const QPoint at = button->mapToGlobal(QPoint(button->width() - c->width() + Twips::toPixels(100), button->height() + 2));
    c->ShowAt(at);
}

void frmSearch::cmdFrom_Click()
{
    openChooser(1, sFromDate, cmdFrom);
}

void frmSearch::cmdTo_Click()
{
    openChooser(2, sToDate, cmdTo);
}

void frmSearch::setDateLimit(int iStatus, const QString &sDate, const QString &sCaption)
{
    // A status other than 1 or 2 changes nothing. Choosing a date also ticks the box, so the limit
    // takes effect at once.
    QCheckBox *box = iStatus == 1 ? chkFrom : iStatus == 2 ? chkTo : nullptr;
    if (!box)
        return;
    (iStatus == 1 ? sFromDate : sToDate) = sDate;
    box->setText(sCaption);
    box->setChecked(true);
    updateLimitColour(box);
}

// ---- activation and the status panel ----

void frmSearch::setStatus(const QString &t)
{
    // The panel shows the search's texts only while this window is active; otherwise
    // they wait for its next activation, and the main window's own text stays.
    if (!m_active) {
        sSearchStatus = t;
        return;
    }
    if (MainWindowApi *m = MainWindow::get())
        m->setPanelText(1, t);
}

void frmSearch::onActivated()
{
    if (MainWindowApi *m = MainWindow::get()) {
        // The main window's text is put aside before the search's own text replaces it;
        // onDeactivated makes the reverse exchange. Breaking the pairing would leave one window's
        // text under the other.
        sOtherStatus = m->panelText(1);
        m->setPanelText(1, sSearchStatus);
    }
    if (m_typedOn) {
        m_typedOn = false;
        txtSearch->deselect();
        txtSearch->setCursorPosition(int(txtSearch->text().size()));
    } else {
        txtSearch->selectAll();
    }
    const ProgramState &ps = ProgramState::instance();
    // While the program shows the law as of a set date, "last versions only" is off and can't be
    // ticked.
    if (ps.bIsSetDate) {
        chkLastVer->setChecked(false);
        chkLastVer->setEnabled(false);
    } else {
        chkLastVer->setEnabled(true);
        // The tick comes back only at the first activation after the date was removed. Later
        // activations find both flags false, so a box the user has unticked since then stays
        // unticked.
        if (ps.bIsSetDate != bKakEBiloChanged)
            chkLastVer->setChecked(true);
    }
    bKakEBiloChanged = ps.bIsSetDate;
    if (isMinimized())
        showNormal();
    txtSearch->setFocus(Qt::ActiveWindowFocusReason);
}

void frmSearch::onDeactivated()
{
    if (MainWindowApi *m = MainWindow::get()) {
        sSearchStatus = m->panelText(1);
        m->setPanelText(1, sOtherStatus);
    }
}

void frmSearch::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        const bool active = isActiveWindow();
        // The comparison with m_active runs each handler once per real change. Without it a
        // repeated event would save the search's own text as the main window's.
        if (active && !m_active)
            onActivated();
        else if (!active && m_active)
            onDeactivated();
        m_active = active;
    }
    VForm::changeEvent(event);
}

bool frmSearch::onQueryUnload()
{
    if (m_searching) {
        // The window goes once the search has stopped.
        stopSearch();
        // The unload is refused for now and remembered for finishSearch, because Command1_Click is
        // still running in this object. Without bGoClose the window only hides and nothing is left
        // to do later.
        m_unloadAfterSearch = bGoClose;
        m_exitAfterSearch = bGoClose && ProgramState::instance().bClosing;
        hide();
        return false;
    }
    // An ordinary close ends as a hide; only bGoClose, set by the code that really wants the
    // window gone, lets the unload through.
    if (!bGoClose) {
        hide();
        return false;
    }
    return true;
}

// ---- the search ----

frmResult *frmSearch::lastResult() const
{
    // The guarded pointer gives nullptr once that list has been destroyed.
    return m_lastResult.data();
}

void frmSearch::Command1_Click()
{
    // During a search the same button, and Enter through keyPressEvent, means stop.
    if (m_searching) {
        stopSearch();
        return;
    }
    QPointer<frmSearch> self(this);
    txtSearch->setText(SearchQuery::NormalizeQuery(txtSearch->text()));
    // Handling pending events here can close the window or start another search through a second
    // click, so both are checked before going on.
    QCoreApplication::processEvents();
    if (!self || m_searching)
        return;
    const QString query = txtSearch->text();
    const int titlesOnly = chkTitlesOnly->isChecked() ? 1 : 0;
    const SearchQuery::Validation v = SearchQuery::ValidateQuery(query, SearchQuery::kMinTermLength, titlesOnly);
    if (!v.ok) {
        QString msg = Texts::Get(v.messageKey);
        if (v.messageKey == QLatin1String(SearchQuery::kMsgShortQuery))
            msg = SearchQuery::ShortQueryText(msg, SearchQuery::kMinTermLength);
        const QString title = v.titleKey == QLatin1String(SearchQuery::kAppTitle)
                                  ? QString::fromLatin1(modMsgBox::kAppTitleMarker)
                                  : Texts::Get(v.titleKey);
        modMsgBox::MessageBox(msg, modMsgBox::vbOKOnly, title);
        if (self)
            txtSearch->setFocus(Qt::OtherFocusReason);
        return;
    }
    // frmResult::openHit reads this word later to find it on the opened page.
    keyword = v.keyword;

    bool allTicked = true;
    const QList<int32_t> ids = CollectTickedCategories(&allTicked);
    // Nothing ticked must be caught here, since the empty list alone would look the same as all
    // categories ticked.
    if (!allTicked && ids.isEmpty()) {
        modMsgBox::MessageBox(Texts::Get(SettingKey::TXT_SEARCH_NOSELCATS), modMsgBox::vbOKOnly);
        if (self)
            txtSearch->setFocus(Qt::OtherFocusReason);
        return;
    }

    cDB *db = ModStaticOptions::GetOptions().DB();
    BusyCursor busy;
    // From here on a click on the button stops the search and a close is put off, until
    // finishSearch clears the flag.
    m_searching = true;
    m_stopRequested = false;
    Command1->setText(Texts::Get(SettingKey::TXT_SEARCH_STOP));
    progress->show();
    setStatus(Texts::Get(SettingKey::TXT_SEARCH_PREPAREQUERY));

    const ProgramState &ps = ProgramState::instance();
    SearchQuery::AsOfDate asOf{ps.bIsSetDate, ps.sLawDateWhere, ps.sDocDateWhere};
    // An empty category list goes along when everything is ticked, and an empty date for each
    // limit whose box is off.
    const SearchQuery::SearchSql sql = SearchQuery::BuildSearchSql(
        query, chkLastVer->isChecked() ? 1 : 0, ids, static_cast<int>(ids.size()),
        chkFrom->isChecked() ? sFromDate : QString(), chkTo->isChecked() ? sToDate : QString(), titlesOnly,
        chkCanceled->isChecked() ? 1 : 0, chkActive->isChecked() ? 1 : 0, asOf, db);
    if (!sql.ok || !db) {
        // The search state ends before the message opens, so the window already offers a new
        // search while the message is up.
        finishSearch();
        modMsgBox::MessageBox(SearchQuery::SearchFailedText(), modMsgBox::vbOKOnly);
        return;
    }
    setStatus(Texts::Get(SettingKey::TXT_SEARCH_SEARCHING));
    // self is tested first: once the window is destroyed, its members must not be read, and the
    // run should stop as well.
    auto stop = [self] { return !self || self->m_stopRequested; };
    QElapsedTimer timer;
    timer.start();
    // The list is made while the statement runs and shown while its rows become hits.
    QPointer<frmResult> result;
    // Calling this twice is harmless, since an existing list is kept. sQuery must be set before
    // load(), which builds the caption from it, and a list that fails to load leaves the pointer
    // null.
    auto makeResult = [&] {
        if (!self || result)
            return;
        auto *r = new frmResult();
        // The box may have been edited while the search ran.
        r->sQuery = query;
        if (r->load())
            result = r;
    };
    auto counted = [&](int n) {
        if (!self)
            return;
        setStatus(SearchRun::replacePlaceholder(Texts::Get(SettingKey::TXT_SEARCH_HOWMANY), QStringLiteral("%1"),
                                                QString::number(n)));
        // The list appears as soon as the number of hits is known, still without rows; they follow
        // in setHits.
        if (n > 0 && !m_stopRequested && result)
            result->showCascaded();
    };
    SearchRun::Outcome out = SearchRun::runHits(*db, sql.sql, stop, makeResult, counted);
    // A list that shows nothing goes, shown already or not.
    auto dropResult = [&] {
        if (result)
            result->unload();
    };
    // If the window went during the run, only local variables may be touched from here, so this
    // test comes before the others.
    if (!self) {
        dropResult();
        return;
    }
    // A stop requested after the run's last check still counts, even if the run itself reports
    // success. finishSearch clears the flag, so it is read before that.
    if (out.status == SearchRun::Status::Stopped || m_stopRequested) {
        dropResult();
        setStatus(Texts::Get(SettingKey::TXT_SEARCH_STOPPED));
        finishSearch();
        return;
    }
    if (out.status == SearchRun::Status::Failed) {
        dropResult();
        finishSearch();
        modMsgBox::MessageBox(SearchQuery::SearchFailedText(), modMsgBox::vbOKOnly);
        return;
    }
    lastStatementMs = out.statementMs;
    if (out.count == 0) {
        dropResult();
        finishSearch();
        modMsgBox::MessageBox(Texts::Get(SettingKey::TXT_SEARCH_NORESULTS), modMsgBox::vbOKOnly);
        if (self)
            txtSearch->setFocus(Qt::OtherFocusReason);
        return;
    }
    makeResult();   // when it was closed meanwhile
    if (!result) {
        finishSearch();
        return;
    }
    result->setHits(std::move(out.hits));
    // Active, its rows at hand, one step down and right of the list before it.
    result->showCascaded();
    QPointer<frmResult> shown(result);
    m_lastResult = shown;
    // What remains after the statement's own time: 900 ms in all with 650 ms for the statement
    // gives 250.
    lastFillMs = timer.elapsed() - out.statementMs;
    finishSearch();
    // Both windows are tested again because showing the list and finishing the search can run
    // other code.
    if (self && shown)
        stepAsideFor(shown);
}

void frmSearch::stepAsideFor(VForm *opened)
{
    QMdiSubWindow *sub = opened ? opened->subWindow() : nullptr;
    QMdiArea *area = VForm::mainArea();
    if (!sub || !area || !isVisible())
        return;
    // What was opened is used at once: this window stays in view beside it, or goes when
    // there is no room.
    const QRect list(area->viewport()->mapToGlobal(sub->pos()), sub->size());
    // The sub-window's position is relative to the area's viewport, so it was turned into screen
    // coordinates to compare with this window's frame. Without an overlap nothing moves.
    if (!frameGeometry().intersects(list))
        return;
    const std::optional<QPoint> at = WindowPlaces::clearOf(frameGeometry(), list, WindowPlaces::workingArea());
    if (at)
        move(*at);
    else
        hide();
}

void frmSearch::finishSearch()
{
    m_searching = false;
    m_stopRequested = false;
    progress->hide();
    Command1->setText(Texts::Get(SettingKey::TXT_SEARCH_SEARCH));
    if (m_unloadAfterSearch) {
        m_unloadAfterSearch = false;
        // The flags are cleared and the exit choice copied into the lambda before the timer is
        // set, so a later search doesn't repeat the close.
        const bool exit = m_exitAfterSearch;
        m_exitAfterSearch = false;
        // The zero timer lets Command1_Click return first, because unloading now could destroy the
        // object whose method is still running. With this as context, the call is dropped if the
        // window goes earlier.
        QTimer::singleShot(0, this, [this, exit] {
            if (exit) {
                if (MainWindowApi *m = MainWindow::get()) {
                    m->exitProgram();
                    return;
                }
            }
            // onQueryUnload would only hide the window again without this flag.
            bGoClose = true;
            unload();
        });
    }
}

