#include "search/frmSearch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include "core/Clock.h"
#include "platform/MainWindow.h"
#include "core/ProgramState.h"
#include "search/SearchCategories.h"
#include "search/SearchRun.h"
#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "platform/WindowPlaces.h"
#include "core/cDB.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "search/frmResult.h"
#include "platform/modMsgBox.h"

namespace {

const QString kKeyPrefix = QStringLiteral("key");

// The hourglass over the application while a search runs, restored on every exit.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString todayIso()
{
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

QString todayCaption()
{
    return Clock::today().toString(QStringLiteral("dd. MM. yyyy"));
}

void setCaptionColour(QCheckBox *box, const QColor &c)
{
    QPalette p = box->palette();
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
    setFixedSize(Twips::toPixels(5865), Twips::toPixels(4905));
    auto place = [](QWidget *w, const char *name, int l, int t, int wd, int h) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(Twips::rect(l, t, wd, h));
    };
    txtSearch = new QLineEdit(this);
    place(txtSearch, "txtSearch", 60, 60, 3555, 285);
    txtSearch->setMaxLength(SearchQuery::kMaxQueryLength);
    txtSearch->installEventFilter(this);
    cmdAND = new QPushButton(QStringLiteral("И"), this);
    place(cmdAND, "cmdAND", 3720, 60, 600, 285);
    cmdOR = new QPushButton(QStringLiteral("ИЛИ"), this);
    place(cmdOR, "cmdOR", 4440, 60, 600, 285);
    cmdBEZ = new QPushButton(QStringLiteral("БЕЗ"), this);
    place(cmdBEZ, "cmdBEZ", 5160, 60, 600, 285);
    for (QPushButton *b : {cmdAND, cmdOR, cmdBEZ})
        b->setFocusPolicy(Qt::TabFocus);
    chkLastVer = new QCheckBox(QStringLiteral("Само в последни редакции"), this);
    place(chkLastVer, "chkLastVer", 120, 480, 3015, 255);
    chkLastVer->setChecked(true);
    Label2 = new QLabel(QStringLiteral("От дата:"), this);
    place(Label2, "Label2", 3240, 540, 915, 255);
    chkFrom = new QCheckBox(this);
    place(chkFrom, "chkFrom", 4005, 540, 1455, 255);
    cmdFrom = new QPushButton(QStringLiteral("]["), this);
    place(cmdFrom, "cmdFrom", 5500, 540, 255, 255);
    chkTitlesOnly = new QCheckBox(QStringLiteral("Само в заглавията"), this);
    place(chkTitlesOnly, "chkTitlesOnly", 120, 840, 2655, 255);
    chkTitlesOnly->setChecked(true);
    Label3 = new QLabel(QStringLiteral("До дата:"), this);
    place(Label3, "Label3", 3240, 900, 915, 255);
    chkTo = new QCheckBox(this);
    place(chkTo, "chkTo", 4005, 900, 1455, 255);
    cmdTo = new QPushButton(QStringLiteral("]["), this);
    place(cmdTo, "cmdTo", 5500, 900, 255, 255);
    chkCanceled = new QCheckBox(QStringLiteral("Само в Отменени актове"), this);
    place(chkCanceled, "chkCanceled", 120, 1200, 3015, 225);
    chkActive = new QCheckBox(QStringLiteral("Само в Действащи актове"), this);
    place(chkActive, "chkActive", 3180, 1200, 2715, 225);
    chkActive->setChecked(true);
    Frame2 = new QGroupBox(QStringLiteral("Категории:"), this);
    place(Frame2, "Frame2", 60, 1440, 5715, 2835);
    TreeView1 = new QTreeWidget(Frame2);
    place(TreeView1, "TreeView1", 60, 240, 5595, 2535);
    TreeView1->setHeaderHidden(true);
    TreeView1->setUniformRowHeights(true);
    Command1 = new QPushButton(QStringLiteral("Търси"), this);
    place(Command1, "Command1", 120, 4380, 1515, 435);
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    progress = new QProgressBar(this);
    place(progress, "progress", 1755, 4470, 3990, 255);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->hide();

    connect(cmdAND, &QPushButton::clicked, this, [this] { InsertOperator(SearchQuery::Operator::And); });
    connect(cmdOR, &QPushButton::clicked, this, [this] { InsertOperator(SearchQuery::Operator::Or); });
    connect(cmdBEZ, &QPushButton::clicked, this, [this] { InsertOperator(SearchQuery::Operator::Without); });
    connect(Command1, &QPushButton::clicked, this, &frmSearch::Command1_Click);
    connect(cmdFrom, &QPushButton::clicked, this, &frmSearch::cmdFrom_Click);
    connect(cmdTo, &QPushButton::clicked, this, &frmSearch::cmdTo_Click);
    connect(chkFrom, &QCheckBox::toggled, this, [this] { updateLimitColour(chkFrom); });
    connect(chkTo, &QCheckBox::toggled, this, [this] { updateLimitColour(chkTo); });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        PropagateCheck(item);
        TreeView1->setCurrentItem(item);
    });
}

frmSearch *frmSearch::instance()
{
    const auto open = FormRegistry::byClass(QStringLiteral("frmSearch"));
    if (!open.isEmpty())
        return static_cast<frmSearch *>(open.first());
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
    if (!f->m_active)
        f->m_typedOn = true;
    f->txtSearch->setCursorPosition(int(f->txtSearch->text().size()));
    ShowSearch();
    if (f && f->txtSearch)
        f->txtSearch->insert(typed);
}

void frmSearch::setTexts()
{
    setWindowTitle(QStringLiteral("Търсене в цялата база"));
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
    sFromDate = sToDate = todayIso();
    chkFrom->setText(todayCaption());
    chkTo->setText(todayCaption());
    chkFrom->setChecked(false);
    chkTo->setChecked(false);
    updateLimitColour(chkFrom);
    updateLimitColour(chkTo);
    fillTrees();
    bKakEBiloChanged = false;
    if (QWidget *main = VForm::mainWindow()) {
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
    if (!node || node->childCount() == 0)
        return;
    const QSignalBlocker block(TreeView1);
    TreeView1->setUpdatesEnabled(false);
    const Qt::CheckState state = node->checkState(0);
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
    if (p > 1 && !trimmedBefore.isEmpty() && !trimmedBefore.endsWith(QLatin1Char(']')))
        txtSearch->insert(SearchQuery::OperatorText(op));
    txtSearch->setFocus(Qt::OtherFocusReason);
}

bool frmSearch::eventFilter(QObject *watched, QEvent *event)
{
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
    const QDate shown = d.isValid() ? d : Clock::today();
    c->iDay = static_cast<int16_t>(shown.day());
    c->iMonth = static_cast<int16_t>(shown.month());
    c->iYear = static_cast<int16_t>(shown.year());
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
    if (ps.bIsSetDate) {
        chkLastVer->setChecked(false);
        chkLastVer->setEnabled(false);
    } else {
        chkLastVer->setEnabled(true);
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
        m_unloadAfterSearch = bGoClose;
        m_exitAfterSearch = bGoClose && ProgramState::instance().bClosing;
        hide();
        return false;
    }
    if (!bGoClose) {
        hide();
        return false;
    }
    return true;
}

// ---- the search ----

frmResult *frmSearch::lastResult() const
{
    return m_lastResult.data();
}

void frmSearch::Command1_Click()
{
    if (m_searching) {
        stopSearch();
        return;
    }
    QPointer<frmSearch> self(this);
    txtSearch->setText(SearchQuery::NormalizeQuery(txtSearch->text()));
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
    keyword = v.keyword;

    bool allTicked = true;
    const QList<int32_t> ids = CollectTickedCategories(&allTicked);
    if (!allTicked && ids.isEmpty()) {
        modMsgBox::MessageBox(Texts::Get(SettingKey::TXT_SEARCH_NOSELCATS), modMsgBox::vbOKOnly);
        if (self)
            txtSearch->setFocus(Qt::OtherFocusReason);
        return;
    }

    cDB *db = ModStaticOptions::GetOptions().DB();
    BusyCursor busy;
    m_searching = true;
    m_stopRequested = false;
    Command1->setText(Texts::Get(SettingKey::TXT_SEARCH_STOP));
    progress->show();
    setStatus(Texts::Get(SettingKey::TXT_SEARCH_PREPAREQUERY));

    const ProgramState &ps = ProgramState::instance();
    SearchQuery::AsOfDate asOf{ps.bIsSetDate, ps.sLawDateWhere, ps.sDocDateWhere};
    const SearchQuery::SearchSql sql = SearchQuery::BuildSearchSql(
        query, chkLastVer->isChecked() ? 1 : 0, ids, static_cast<int>(ids.size()),
        chkFrom->isChecked() ? sFromDate : QString(), chkTo->isChecked() ? sToDate : QString(), titlesOnly,
        chkCanceled->isChecked() ? 1 : 0, chkActive->isChecked() ? 1 : 0, asOf, db);
    if (!sql.ok || !db) {
        finishSearch();
        modMsgBox::MessageBox(SearchQuery::SearchFailedText(), modMsgBox::vbOKOnly);
        return;
    }
    setStatus(Texts::Get(SettingKey::TXT_SEARCH_SEARCHING));
    auto stop = [self] { return !self || self->m_stopRequested; };
    SearchRun::Outcome out = SearchRun::run(*db, sql.sql, stop);
    if (!self)
        return;
    if (out.status == SearchRun::Status::Stopped || m_stopRequested) {
        setStatus(Texts::Get(SettingKey::TXT_SEARCH_STOPPED));
        finishSearch();
        return;
    }
    if (out.status == SearchRun::Status::Failed || !out.rows) {
        finishSearch();
        modMsgBox::MessageBox(SearchQuery::SearchFailedText(), modMsgBox::vbOKOnly);
        return;
    }
    lastStatementMs = out.statementMs;
    QElapsedTimer fillTimer;
    fillTimer.start();
    const int n = out.rows->Rows().Count();
    setStatus(SearchRun::replacePlaceholder(Texts::Get(SettingKey::TXT_SEARCH_HOWMANY), QStringLiteral("%1"), QString::number(n)));
    if (n == 0) {
        finishSearch();
        modMsgBox::MessageBox(Texts::Get(SettingKey::TXT_SEARCH_NORESULTS), modMsgBox::vbOKOnly);
        if (self)
            txtSearch->setFocus(Qt::OtherFocusReason);
        return;
    }
    QVector<SearchHit> hits;
    const bool complete = SearchRun::hitsFromRows(*out.rows, hits, stop);
    out.rows.reset();
    if (!self)
        return;
    if (!complete) {
        setStatus(Texts::Get(SettingKey::TXT_SEARCH_STOPPED));
        finishSearch();
        return;
    }
    auto *result = new frmResult();
    // The box may have been edited while the search ran.
    result->sQuery = query;
    if (!result->load()) {
        finishSearch();
        return;
    }
    result->setHits(std::move(hits));
    QPointer<frmResult> shown(result);
    result->showCascaded();
    m_lastResult = shown;
    lastFillMs = fillTimer.elapsed();
    finishSearch();
    if (self && shown)
        stepAsideFor(shown);
}

void frmSearch::stepAsideFor(frmResult *result)
{
    QMdiSubWindow *sub = result->subWindow();
    QMdiArea *area = VForm::mainArea();
    if (!sub || !area || !isVisible())
        return;
    // The list is used at once: this window stays in view beside it, or goes when there is
    // no room (the list's first button brings it back).
    const QRect list(area->viewport()->mapToGlobal(sub->pos()), sub->size());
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
        const bool exit = m_exitAfterSearch;
        m_exitAfterSearch = false;
        QTimer::singleShot(0, this, [this, exit] {
            if (exit) {
                if (MainWindowApi *m = MainWindow::get()) {
                    m->exitProgram();
                    return;
                }
            }
            bGoClose = true;
            unload();
        });
    }
}

// ---- services for other windows ----

QString frmSearch::GetDocTitleByid(int32_t id)
{
    cDB *db = ModStaticOptions::GetOptions().DB();
    const QString sql = QStringLiteral("SELECT     dv.id AS id,     dt.tt AS tt From     dt , dv Where     dt.id = dv.dti AND     dv.id = ")
                        + SqlLiteral(QString::number(id));
    const std::optional<cDBRow> row = db ? db->GetSingleRow(sql, std::nullopt, true) : std::nullopt;
    if (!row)
        return QStringLiteral("id = ") + QString::number(id);
    return row->Items().Item("tt").Value();
}

void frmSearch::NavigateDoc(const QString &docid, QString &tid, const QString &sType)
{
    if (docid.isEmpty())
        return;
    if (tid.isEmpty())
        tid = QStringLiteral("top");
    bool ok = false;
    const int32_t id = docid.toInt(&ok);
    MainWindowApi *m = MainWindow::get();
    if (!ok || !m)
        return;
    const QString key = (sType == QLatin1String("1") ? QStringLiteral("V") : QStringLiteral("D")) + docid;
    // An open window keeps its place unless an anchor is asked for.
    const bool open = FormRegistry::findByTag(QStringLiteral("frmDocument"), key) != nullptr;
    m->docNavigate(id, key, sType, open && tid == QLatin1String("top") ? QString() : tid, QString());
}
