#include "navigation/frmMain.h"

#include "core/Clock.h"
#include "core/Decl.h"
#include "platform/HtmlView.h"
#include "navigation/InfoLinkHandler.h"
#include "navigation/InfoPages.h"
#include "navigation/OutsidePrograms.h"
#include "viewer/frmDocument.h"
#include "core/ProgramState.h"
#include "library/StoredFiles.h"
#include "platform/WBCustomizer.h"
#include "core/cDB.h"
#include "core/cRecordSet.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "platform/MainWindow.h"
#include "core/SettingKeys.h"
#include "search/frmSearch.h"
#include "core/mdCrypting.h"
#include "platform/modMsgBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextStream>

#include <exception>

namespace {

QPointer<frmMain> g_instance;

// Design places, in pixels (15 twips each).
constexpr int kTabTop = 8;         // TabStrip1 top
constexpr int kTabWidth = 250;     // TabStrip1 width: the three tabs of the library side by side
constexpr int kSplitWidth = 4;     // Frame1 width
constexpr int kSplitMin = 100;     // the splitter moves freely between these edges
constexpr int kSplitMax = 450;
// The longest wait for a page to be filled; the browser fills pages before it returns.
constexpr int kPageWaitMs = 10000;

QString option(const QString &key) { return ModStaticOptions::GetOptions().DBProperty(key); }

void setOption(const QString &key, const QString &value) { ModStaticOptions::GetOptions().setDBProperty(key, value); }

// A key's Windows virtual key code as the original window saw it; 0 for keys below 32
// (Backspace, Tab, Enter, Shift, Ctrl, Alt, Pause, Caps Lock, Esc) and unknown keys.
int virtualKey(const QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    // Punctuation and the keys of other alphabets have codes above 32 as well.
    return (!e->text().isEmpty() && e->text().at(0).unicode() >= 32) ? 186 : 0;
}

// The document window a browser belongs to, else the active document window.
frmDocument *documentOf(HtmlView *browser)
{
    for (QObject *o = browser; o; o = o->parent()) {
        if (auto *doc = qobject_cast<frmDocument *>(o))
            return doc;
    }
    if (QMdiArea *area = VForm::mainArea()) {
        if (QMdiSubWindow *sub = area->currentSubWindow())
            return qobject_cast<frmDocument *>(sub->widget());
    }
    return nullptr;
}

} // namespace

frmMain::frmMain() : VForm(QStringLiteral("frmMain"), VForm::MdiChild)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Инфо прозорец"));
    g_instance = this;

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(true);
    TabStrip1->setUsesScrollButtons(true);
    // The tabs keep a font of their own, small enough for three of them in the designed width.
    QFont tabFont = TabStrip1->font();
    tabFont.setPointSizeF(8);
    TabStrip1->setFont(tabFont);
    TabStrip1->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 7px; margin-right: 1px; border: 1px solid #a0a0a0; border-bottom: none;"
        " border-top-left-radius: 3px; border-top-right-radius: 3px; background: #e4e4e4; }"
        "QTabBar::tab:selected { background: #ffffff; }"
        "QTabBar::tab:!selected { margin-top: 2px; }"));
    tvCats = new CategoryTreeView(this);
    Frame1 = new SplitterBar(kSplitMin, kSplitMax, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    connect(Frame1, &SplitterBar::dragged, this, &frmMain::applySplitter);
    wbInfo = new HtmlView(this);
    wbInfo->setObjectName(QStringLiteral("wbInfo"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(Clock::interval(500));
    connect(Timer1, &QTimer::timeout, this, &frmMain::animateLoadingCaption);

    TabStrip1->setGeometry(0, kTabTop, kTabWidth, 337);
    Frame1->setGeometry(kTabWidth, kTabTop, kSplitWidth, 433);
    wbInfo->setGeometry(kTabWidth + kSplitWidth, kTabTop, 301, 153);
    resize(500, 450);

    connect(wbInfo, &HtmlView::BeforeNavigate2, this, &frmMain::wbInfo_BeforeNavigate2);
    connect(wbInfo->Document(), &HtmlDocument::oncontextmenu, this, [this](bool &r) { r = doc_oncontextmenu(); });
    connect(wbInfo->Document(), &HtmlDocument::onselectstart, this, [this](bool &r) { r = doc_onselectstart(); });
    connect(wbInfo, &HtmlView::DocumentComplete, this, [this](const QString &) { onDocumentComplete(); });
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int) { fillTabTree(); });
    connect(tvCats, &CategoryTreeView::mouseButtonDown, this, [this](Qt::MouseButton b) {
        bLeftButtonDown = b == Qt::LeftButton;
        if (!bLeftButtonDown) {
            QTreeWidgetItem *cur = tvCats->currentItem();
            oNodeAtOtherButton = cur ? cur->data(0, CategoryTreeView::KeyRole).toString() : QString();
        }
    });
    connect(tvCats, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *it, int) { onNodeClick(it); });
    connect(tvCats, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) {
        if (bLeftButtonDown)
            onNodeClick(tvCats->currentItem());
        else
            restoreOtherButtonNode();
    });
    connect(tvCats, &QTreeWidget::itemExpanded, this, &frmMain::onExpand);
    connect(tvCats, &QTreeWidget::itemCollapsed, this, &frmMain::onCollapse);
    // A new as-of date, or none, shows the start page again in the state of that date.
    connect(&ProgramState::instance(), &ProgramState::asOfDateChanged, this, [this] {
        if (isLoaded())
            webGO(QStringLiteral("info.htm"), QStringLiteral("info"));
    });
    // Keys typed anywhere in the window lead to the search (the window previews keys).
    tvCats->installEventFilter(this);
    TabStrip1->installEventFilter(this);
    installEventFilter(this);
}

frmMain::~frmMain()
{
    // The customizer watches the browser: it goes before the browser does.
    if (wbCustomizer) {
        wbCustomizer->Attach(nullptr);
        delete wbCustomizer;
        wbCustomizer = nullptr;
    }
}

frmMain *frmMain::instance() { return g_instance; }

cDB *frmMain::db() const
{
    cDB *d = ProgramState::instance().oDB;
    return d ? d : ModStaticOptions::GetOptions().DB();
}

QString frmMain::criticalStartupText(const QString &lastError)
{
    return QStringList{QStringLiteral("Проблем при стартирането на Варникрор 5"),
                       QStringLiteral("Възможно е програмата да е била затворена неправилно. "),
                       QStringLiteral("Моля рестартирайте компютъра си."), QStringLiteral("Грешка # 9"), lastError}
        .join(QStringLiteral("\r\n"));
}

// --- load ------------------------------------------------------------------------------

bool frmMain::onLoad()
{
    // A failure in the load runs it again, seven attempts in all.
    QString error;
    for (int attempt = 0; attempt < 7; ++attempt) {
        try {
            error.clear();
            if (loadOnce(error))
                return true;
            if (error.isEmpty())   // the base has no State Gazette issue: no retry
                break;
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        QCoreApplication::processEvents();
    }
    const QString text = criticalStartupText(error);
    QTextStream(stderr) << "Критична грешка: " << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << Qt::endl;
    modMsgBox::MessageBox(text, modMsgBox::vbCritical | modMsgBox::vbOKOnly, QStringLiteral("Критична грешка"));
    // The main window is still loading: it closes once its load has returned.
    QTimer::singleShot(0, qApp, [] {
        if (MainWindowApi *m = MainWindow::get())
            m->exitProgram();
        QCoreApplication::exit(1);
    });
    return false;
}

bool frmMain::loadOnce(QString &error)
{
    restoreSplitter();
    oFontDlg().SetToForm(this, QString(), false);
    setInfoCaption();
    tvCats->Tag = QStringLiteral("info");

    if (!wbCustomizer) {
        wbCustomizer = new WBCustomizer(this);
        connect(wbCustomizer, &WBCustomizer::OnAcceleratorDown, this, &frmMain::wbCustomizer_OnAcceleratorDown);
        connect(wbCustomizer, &WBCustomizer::OnContextMenu, this, &frmMain::wbCustomizer_OnContextMenu);
    }
    wbCustomizer->Attach(wbInfo);
    wbCustomizer->SetSwitch(false);
    wbCustomizer->EnableAccelerator(70, 17, true);
    wbCustomizer->EnableAccelerator(78, 17, false);
    wbCustomizer->EnableAccelerator(79, 17, false);
    wbCustomizer->EnableAccelerator(116, 0, false);

    // Without a State Gazette issue the base is unusable.
    cDB *d = db();
    if (!d || d->DB_Handle == 0 || !d->GetSingleRow(QStringLiteral("SELECT dv, vtd FROM dv ORDER BY vtd DESC"), std::nullopt, false)) {
        error = d && d->DB_Handle != 0 ? QString() : (d ? d->LastDBError() : QString());
        return false;
    }

    if (MainWindowApi *m = MainWindow::get()) {
        if (!m_navConnected) {
            for (int i = 0; i < 4; ++i)
                if (QPushButton *b = m->navigationButton(i))
                    connect(b, &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
            m_navConnected = true;
        }
        if (m->area() && !m_activationConnected) {
            m_activationConnected = true;
            connect(m->area(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
                if (w && w == subWindow())
                    onActivated();
            });
        }
    }

    webGO(QStringLiteral("info.htm"), QString());
    fillTabs();
    layoutPanes();   // the tree goes below the tabs just added

    QCoreApplication::processEvents();
    if (MainWindowApi *m = MainWindow::get())
        m->closeSplash();
    QCoreApplication::processEvents();

    QCoreApplication::processEvents();
    if (MainWindowApi *m = MainWindow::get())
        m->automaticInternetUpdates();
    return true;
}

void frmMain::setInfoCaption() { setWindowTitle(option(SettingKey::TXT_MAIN_TITLE)); }

void frmMain::showEvent(QShowEvent *event)
{
    VForm::showEvent(event);
    if (!m_framed && subWindow()) {
        // A borderless background page that stays at the back of the main window.
        m_framed = true;
        QMdiSubWindow *sub = subWindow();
        sub->setProperty("infoWindow", true);
        sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
        sub->setSystemMenu(nullptr);
        sub->show();
        sub->lower();
    }
}

// --- tabs and tree ---------------------------------------------------------------------

void frmMain::fillTabs()
{
    auto rs = db()->ExecQuery(QStringLiteral("SELECT cs.nm AS nm, rid, ae FROM cts LEFT JOIN cs ON rid=cs.id ORDER BY ae DESC"),
                              false);
    {
        const QSignalBlocker block(TabStrip1);
        while (TabStrip1->count() > 0)
            TabStrip1->removeTab(0);
    }
    if (!rs)
        return;
    int select = -1;
    {
        const QSignalBlocker block(TabStrip1);
        for (const cDBRow &row : rs->Rows()) {
            const QString rid = row[QStringLiteral("rid")].trimmed();
            const int i = TabStrip1->addTab(row[QStringLiteral("nm")]);
            TabStrip1->setTabData(i, rid);
            const QString stored = option(SettingKey::OPT_MAIN_DEFAULT_TAB).trimmed();
            if (stored.isEmpty() ? row[QStringLiteral("ae")] == QLatin1String("Y") : rid == stored)
                select = i;
        }
    }
    if (select < 0)
        select = 0;
    if (TabStrip1->currentIndex() == select)
        fillTabTree();
    else
        TabStrip1->setCurrentIndex(select);   // fills the tree
}

QString &frmMain::selectedList()
{
    const int i = TabStrip1->currentIndex();
    return (i >= 0 && TabStrip1->tabText(i) == QStringLiteral("По тематика")) ? sExpandedTopics : sExpandedOthers;
}

void frmMain::fillTabTree()
{
    const int i = TabStrip1->currentIndex();
    tvCats->clear();
    if (i < 0)
        return;
    bool ok = false;
    const int32_t root = TabStrip1->tabData(i).toString().toInt(&ok);
    if (!ok)
        return;
    fillTreeMegaFast(tvCats, root, selectedList());
}

void frmMain::fillTreeMegaFast(CategoryTreeView *oTV, int32_t lid, QString &sList)
{
    if (cDB *d = db())
        CategoryTree::fillTreeMegaFast(*d, oTV, lid, sList);
}

void frmMain::restoreOtherButtonNode()
{
    if (QTreeWidgetItem *n = tvCats->node(oNodeAtOtherButton))
        tvCats->setCurrentItem(n);
}

void frmMain::onExpand(QTreeWidgetItem *node)
{
    if (!bLeftButtonDown) {
        restoreOtherButtonNode();
        return;
    }
    const QString tag = node->data(0, CategoryTreeView::TagRole).toString();
    if (!tag.isEmpty())
        CategoryTree::addExpanded(selectedList(), tag);
    if (node->parent())
        node->setIcon(0, CategoryTreeView::image(QStringLiteral("Opened")));
}

void frmMain::onCollapse(QTreeWidgetItem *node)
{
    if (!bLeftButtonDown) {
        restoreOtherButtonNode();
        return;
    }
    const QString tag = node->data(0, CategoryTreeView::TagRole).toString();
    if (!tag.isEmpty())
        CategoryTree::removeExpanded(selectedList(), tag);
    if (node->parent())
        node->setIcon(0, CategoryTreeView::image(QStringLiteral("Closed")));
}

void frmMain::onNodeClick(QTreeWidgetItem *node)
{
    if (!bLeftButtonDown) {
        restoreOtherButtonNode();
        return;
    }
    if (!node)
        return;
    setNavigation(false);
    if (!node->parent()) {
        node->setExpanded(true);
        return;
    }
    if (node->childCount() > 0)
        return;
    iNavPos = 0;
    iCount = 0;
    tvCats->Tag = node->data(0, CategoryTreeView::KeyRole).toString().mid(1);
    webGO(QStringLiteral("blanklist.htm"), QString());
}

// --- pages -----------------------------------------------------------------------------

void frmMain::webGO(const QString &sFile, const QString &sTag)
{
    if (sFile.trimmed().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!sTag.isEmpty())
        tvCats->Tag = sTag;
    // The half-built page is never seen.
    wbInfo->setUpdatesEnabled(false);
    if (HtmlDocument *doc = wbInfo->Document(); doc && !doc->bodyInnerHTML().isEmpty())
        doc->setBodyInnerHTML(QString());
    QPointer<frmMain> self(this);
    bPageComplete = false;
    wbInfo->Navigate2(Decl::getAppPath(QStringLiteral("HTML/") + sFile), mdCrypting::RandomCode(4),
                      QStringLiteral("Cache: Pragma=0"));
    // The browser fills the page before it returns; the wait is bounded all the same, and
    // a navigation the link handler refused is not waited for.
    QElapsedTimer waited;
    waited.start();
    while (self && !bPageComplete && wbInfo->Busy() && waited.elapsed() < kPageWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (self && !bPageComplete) {
        const QString file = Decl::getAppPath(QStringLiteral("HTML/") + sFile.section(QLatin1Char('#'), 0, 0));
        const QString text = QFileInfo::exists(file)
                                 ? QStringLiteral("Страницата „%1“ не може да бъде показана.").arg(sFile.toHtmlEscaped())
                                 : QStringLiteral("Страницата „%1“ липсва в папката HTML на програмата.").arg(sFile.toHtmlEscaped());
        wbInfo->showHtml(QStringLiteral("<html><body><p>") + text + QStringLiteral("</p></body></html>"),
                         Decl::getAppPath(QStringLiteral("HTML/") + sFile));
    }
    if (self) {
        bPageComplete = true;
        wbInfo->setUpdatesEnabled(true);
        // Filling the page rewrote its body and lost the place of the anchor asked for.
        const QString anchor = sFile.section(QLatin1Char('#'), 1);
        if (!anchor.isEmpty())
            if (HtmlDocument *doc = wbInfo->Document())
                doc->elementByName(anchor).scrollIntoView(true);
        wbInfo->update();
    }
    QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
}

void frmMain::wbInfo_BeforeNavigate2(const QString &URL, bool &Cancel)
{
    bPageComplete = false;
    InfoLinkHandler::wbInfo_BeforeNavigate2(URL, Cancel, pageSelector());
}

void frmMain::onDocumentComplete()
{
    HtmlDocument *doc = wbInfo->Document();
    if (!doc || !doc->hasBody()) {
        bPageComplete = true;
        return;
    }
    const QString selector = tvCats->Tag;
    const QString fontName = oFontDlg().FontName();
    doc->setBodyInnerHTML(InfoPages::ReplaceNoCase(doc->bodyInnerHTML(), QStringLiteral("[myfont]"), fontName));
    if (selector == QLatin1String("info")) {
        fillInfoPage();
    } else if (selector != QLatin1String("help")) {
        bool ok = false;
        const int32_t cat = selector.toInt(&ok);
        if (ok)
            fillCategoryPage(cat);
    }
    doc->setTitle(QString());
    doc->setBodyTitle(QString());
    wbInfo->setToolTip(QString());
    bPageComplete = true;
}

void frmMain::fillInfoPage()
{
    HtmlDocument *doc = wbInfo->Document();
    doc->setBodyScroll(QStringLiteral("auto"));
    const InfoPages::StartPage page = InfoPages::FillInfoPage(*db(), doc->bodyInnerHTML(), InfoPages::DateFilter::current(),
                                                             Clock::today(), option(SettingKey::TXT_NAME));
    if (!page.caption.isEmpty())
        if (QWidget *m = VForm::mainWindow())
            m->setWindowTitle(page.caption);
    doc->setBodyInnerHTML(page.body);
}

void frmMain::fillCategoryPage(int32_t iCat)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HtmlDocument *doc = wbInfo->Document();
    doc->setBodyScroll(QStringLiteral("auto"));
    doc->setBodyInnerHTML(InfoPages::CategoryPage(*db(), iCat, iNavPos, iCount, InfoPages::DateFilter::current(),
                                                  option(SettingKey::TXT_MAIN_NAV), doc->bodyInnerHTML()));
    setNavigation(true);
    QApplication::restoreOverrideCursor();
}

QString frmMain::getTitles(int32_t iCat)
{
    return InfoPages::getTitles(*db(), iCat, iNavPos, iCount, InfoPages::DateFilter::current(),
                                option(SettingKey::TXT_MAIN_NAV));
}

// --- paging ----------------------------------------------------------------------------

void frmMain::setNavigation(bool bShow)
{
    MainWindowApi *m = MainWindow::get();
    if (!m)
        return;
    const InfoPaging::Enabled e = InfoPaging::EnabledButtons(iNavPos, iCount);
    const bool enabled[4] = {e.first, e.previous, e.next, e.last};
    for (int i = 0; i < 4; ++i) {
        QPushButton *b = m->navigationButton(i);
        if (!b)
            continue;
        b->setVisible(bShow);
        if (bShow)
            b->setEnabled(enabled[i]);
    }
}

void frmMain::cmdNav_Click(int i)
{
    iNavPos = InfoPaging::AfterClick(i, iNavPos, iCount);
    webGO(QStringLiteral("blanklist.htm"), QString());
}

// --- layout ----------------------------------------------------------------------------

int frmMain::splitterLeft() const { return Frame1->x(); }

void frmMain::restoreSplitter()
{
    if (const auto left = SplitterBar::stored(SettingKey::OPT_WinSplit))
        applySplitter(*left);
}

void frmMain::applySplitter(int left)
{
    Frame1->move(left, Frame1->y());
    Frame1->update();
    TabStrip1->resize(left, TabStrip1->height());
    tvCats->resize(std::max(0, left - 8), tvCats->height());
    wbInfo->move(left + Frame1->width(), wbInfo->y());
    wbInfo->resize(std::max(1, width() - wbInfo->x()), wbInfo->height());
    iBrowserWidth = wbInfo->width();
    iBrowserHeight = wbInfo->height();
}

void frmMain::layoutPanes()
{
    const int W = width(), H = height();
    wbInfo->setGeometry(wbInfo->x(), wbInfo->y(), std::max(1, W - wbInfo->x()), std::max(1, H - TabStrip1->y() - 22));
    iBrowserWidth = wbInfo->width();
    iBrowserHeight = wbInfo->height();
    const int h = std::max(1, H - TabStrip1->y() - 15);
    const int tabH = TabStrip1->sizeHint().height();
    TabStrip1->setGeometry(0, kTabTop, Frame1->x(), tabH);
    tvCats->setGeometry(4, kTabTop + tabH + 4, std::max(0, Frame1->x() - 8), std::max(h, 100) - tabH - 16);
    Frame1->setGeometry(Frame1->x(), kTabTop, kSplitWidth, h);
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    VForm::resizeEvent(event);
    layoutPanes();
}

// --- keys, activation, caption ---------------------------------------------------------

void frmMain::getSearch(int16_t nKey)
{
    frmSearch *s = frmSearch::instance();
    if (!s)
        return;
    if (nKey != 0 && s->txtSearch)
        s->txtSearch->setCursorPosition(int(s->txtSearch->text().size()));
    frmSearch::ShowSearch();
}

bool frmMain::handleKey(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const QString text = e->text();
    const bool printable = !text.isEmpty() && text.at(0).unicode() >= 32 && !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (printable) {
        // The typed character goes on in the search box.
        frmSearch::TypeOn(text);
        return true;
    }
    // Arrows, paging keys, Home and End stay with the tree and the tabs.
    const int code = virtualKey(e);
    const bool navigation = code >= 33 && code <= 40;
    if (mods == Qt::NoModifier && code >= 32 && !navigation)
        getSearch(int16_t(code));
    return false;
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == tvCats || watched == TabStrip1 || watched == this)) {
        if (m_treeKey)
            return false;
        if (handleKey(static_cast<QKeyEvent *>(event)))
            return true;
        if (watched != tvCats)
            return false;
        // Moving to another category with the keys is a (left) click on it: a leaf shows its titles.
        QTreeWidgetItem *before = tvCats->currentItem();
        m_treeKey = true;
        QCoreApplication::sendEvent(tvCats, event);
        m_treeKey = false;
        QTreeWidgetItem *after = tvCats->currentItem();
        if (after && after != before) {
            bLeftButtonDown = true;
            onNodeClick(after);
        }
        return true;
    }
    return VForm::eventFilter(watched, event);
}

void frmMain::wbCustomizer_OnAcceleratorDown(int nKeyCode, int nVirtExtKey, bool &bCancel)
{
    if (nKeyCode == 70 && nVirtExtKey == 16) {
        bCancel = true;
        if (MainWindowApi *m = MainWindow::get())
            m->showFindInDocument(wbInfo);
        return;
    }
    bCancel = false;
}

void frmMain::onActivated()
{
    MainWindowApi *m = MainWindow::get();
    if (m)
        m->refreshProfile();
    if (!bActivatedBefore) {
        bActivatedBefore = true;
        if (m)
            m->setMainToBottom(false);
    } else if (m) {
        m->setMainToBottom(true);
    }
}

void frmMain::animateLoadingCaption()
{
    QMdiArea *area = VForm::mainArea();
    QMdiSubWindow *sub = area ? area->currentSubWindow() : nullptr;
    auto *w = sub ? qobject_cast<VForm *>(sub->widget()) : nullptr;
    if (!w || w->className() != QLatin1String("frmDocument"))
        return;
    QString caption = w->windowTitle();
    if (caption.endsWith(QLatin1String("...")))
        caption.chop(2);
    else
        caption += QLatin1Char('.');
    w->setWindowTitle(caption);
}

// --- opener and stored files -----------------------------------------------------------

QString frmMain::getOutOfDB(int32_t lid)
{
    cDB *d = db();
    if (!d)
        return QString();
    const QString path = StoredFiles::getOutOfDB(*d, lid);
    if (!path.isEmpty())
        QCoreApplication::processEvents();
    return path;
}

int16_t frmMain::openInWord(HtmlView *browser)
{
    OutsidePrograms::openInWord(documentOf(browser));
    return 0;
}

int16_t frmMain::openInAR(const QString &sPath) { return OutsidePrograms::openInAR(sPath); }

// --- close -----------------------------------------------------------------------------

bool frmMain::onQueryUnload()
{
    Frame1->store(SettingKey::OPT_WinSplit);
    const int i = TabStrip1->currentIndex();
    if (i >= 0)
        setOption(SettingKey::OPT_MAIN_DEFAULT_TAB, TabStrip1->tabData(i).toString());
    QCoreApplication::processEvents();
    return true;
}

void frmMain::onUnload()
{
    Timer1->stop();
    if (wbCustomizer)
        wbCustomizer->Attach(nullptr);
    setNavigation(false);
}
