/*
 * Builds the main window, opens it on the two databases and takes the whole program down again.
 * The constructor makes the frame with its timer and status panels; Load then checks the
 * databases, fills in texts and toolbar, runs the registered hooks and shows the info window.
 * Shared state lives in ProgramState, and the rules for child windows are passed on to
 * ChildWindows. Every way out goes through Unload, which can finish, be refused by a window, or
 * have to wait for running work; closeEvent tells these results apart.
 */
#include "shell/frmMDIForm.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTextStream>
#include <QWindowStateChangeEvent>

#include "platform/ChildWindows.h"
#include "core/Clock.h"
#include "core/ProgramState.h"
#include "core/cDB.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "shell/frmAbout.h"
#include "dates/frmCalendar.h"
#include "navigation/DocumentOpener.h"
#include "navigation/InfoLinkHandler.h"
#include "navigation/frmLichnaPapka.h"
#include "navigation/frmMain.h"
#include "references/frmChenDetails.h"
#include "search/frmSearch.h"
#include "shell/frmSplash.h"
#include "dates/frmVremeviProzorec.h"
#include "viewer/frmWBFind.h"
#include "shell/Commands.h"
#include "core/SettingKeys.h"
#include "shell/ToolbarPictures.h"
#include "platform/Twips.h"
#include "platform/modMsgBox.h"

namespace {

// Turns null by itself when the window is destroyed, so instance() then gives null and not a
// dangling pointer.
QPointer<frmMDIForm> g_main;
frmMDIForm::FormFactory g_infoFactory;
// The list is made on the first call, so a hook can be added from another file's static
// initialisation, whatever order the files are initialised in.
QList<QPair<int, std::function<void(frmMDIForm *)>>> &loadHooks()
{
    static QList<QPair<int, std::function<void(frmMDIForm *)>>> hooks;
    return hooks;
}
// Empty until setDeadlineCheck is called; Load tests it before calling, and without a check the
// deadlines button stays hidden.
std::function<bool()> g_deadlineCheck;

// How often a closing program looks again whether the windows stopping their work have gone.
constexpr int kWaitForWorkMs = 20;

const char *const kStartupText = "Проблем при стартирането на Варникрор 5";

// Why a database file could not be opened or read, ending before its path: which is
// "потребителската" or "основната".
QString unreadableReason(const QString &path, const cDB *db, const QString &which)
{
    // The order of the tests matters: a folder also exists, so it has to be caught before the test
    // for a missing file, and the size means something only once a file is known to be there.
    if (QFileInfo(path).isDir())
        return QStringLiteral("На мястото на файла на ") + which + QStringLiteral(" база данни има папка: ");
    if (!QFileInfo::exists(path))
        return QStringLiteral("Липсва файлът на ") + which + QStringLiteral(" база данни: ");
    if (QFileInfo(path).size() == 0)
        return QStringLiteral("Файлът на ") + which + QStringLiteral(" база данни е празен: ");
    // Puts the word at the start of a sentence: "основната" becomes "Основната база данни".
    const QString subject = which.left(1).toUpper() + which.mid(1) + QStringLiteral(" база данни");
    if (db && db->LastErrorWasLock())
        return subject + QStringLiteral(" е заключена от друга програма: ");
    return subject + QStringLiteral(" е повредена или не може да бъде прочетена: ");
}

void processEvents()
{
    QCoreApplication::processEvents();
}

// Waits ms (scaled for tests) while the windows keep painting. A precise timer: a
// coarse one may end a pause of 2 s up to 100 ms early or late.
void pause(int ms)
{
    // An interval scaled down to zero returns at once, without running an event loop.
    const int wait = Clock::interval(ms);
    if (wait <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(wait, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // Clicks and keys are held back during the pause, not lost; they are delivered once events are
    // processed without this flag.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// Turns a label into something clickable: the release of any mouse button over it counts, after
// QLabel has done its own handling.
void StatusPanel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    emit clicked();
}

// Sets up everything that needs no database. The panel texts, the user's font and the info window
// wait for Load, so the window is not ready for use between the two.
frmMDIForm::frmMDIForm(QWidget *parent)
    : QMainWindow(parent),
      day(ProgramState::instance().day),
      month(ProgramState::instance().month),
      year(ProgramState::instance().year),
      realDate(ProgramState::instance().realDate),
      todDate(ProgramState::instance().todDate),
      showDate(ProgramState::instance().showDate),
      bIsSetDate(ProgramState::instance().bIsSetDate),
      sLawDateWhere(ProgramState::instance().sLawDateWhere),
      sDocDateWhere(ProgramState::instance().sDocDateWhere),
      aMonths(ProgramState::instance().aMonths)
{
    setObjectName(QStringLiteral("frmMDIForm"));
    g_main = this;
    // Every window of the program, the child windows' captions too, shows the program's icon.
    QApplication::setWindowIcon(ToolbarPictures::programIcon());
    resize(Twips::toPixels(9975), Twips::toPixels(5985));
    setMinimumSize(Twips::toPixels(9000), Twips::toPixels(5000));

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A closed window hands the activation back to the one used before it (not to the first
    // window opened, the info window, which would send the others to icons).
    mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdiArea);
    VForm::setMainArea(mdiArea, this);
    // The info window is asked for anew through the function each time, because frmMain is still
    // empty here and is set only in Load.
    m_children = new ChildWindows(mdiArea, [this] { return frmMain.data(); }, this);

    buildMenus();

    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setMinimumHeight(Twips::toPixels(630));
    Toolbar1->toggleViewAction()->setVisible(false);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction *a) {
        // The toolbar also reports actions that are not its picture buttons; only those marked
        // with this property are passed on.
        if (a->property("toolbarButton").toBool())
            Toolbar1_ButtonClick(a);
    });
    auto *spacer = new QWidget(Toolbar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The expanding spacer takes up the free width, so actions placed before it stand at the left
    // and the navigation and deadline buttons at the right edge.
    toolbarSpacer = Toolbar1->addWidget(spacer);
    auto *right = new QWidget(Toolbar1);
    auto *h = new QHBoxLayout(right);
    h->setContentsMargins(0, 0, Twips::toPixels(160), 0);
    h->setSpacing(2);
    static const char *const navTexts[4] = {"|<<<", "<<", ">>", ">>>|"};
    QFont navFont(QStringLiteral("MS Sans Serif"));
    navFont.setPointSizeF(8.25);
    navFont.setBold(true);
    for (int i = 0; i < 4; ++i) {
        cmdNav[i] = new QPushButton(QString::fromLatin1(navTexts[i]), right);
        cmdNav[i]->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        cmdNav[i]->setFont(navFont);
        cmdNav[i]->setFixedSize(Twips::toPixels(620), Twips::toPixels(375));
        // A click on the button leaves the keyboard focus in the window the user is working in.
        cmdNav[i]->setFocusPolicy(Qt::NoFocus);
        cmdNav[i]->hide();
        h->addWidget(cmdNav[i]);
    }
    h->addSpacing(8);
    cmdEvents = new QPushButton(QStringLiteral("Срокове"), right);
    cmdEvents->setObjectName(QStringLiteral("cmdEvents"));
    cmdEvents->setFixedSize(Twips::toPixels(915), Twips::toPixels(375));
    cmdEvents->setFocusPolicy(Qt::NoFocus);
    cmdEvents->setStyleSheet(QStringLiteral("background-color: #ffffff;"));
    cmdEvents->hide();
    h->addWidget(cmdEvents);
    Toolbar1->addWidget(right);
    connect(cmdEvents, &QPushButton::clicked, this, &frmMDIForm::showCalendar);

    tmrEvents = new QTimer(this);
    tmrEvents->setObjectName(QStringLiteral("tmrEvents"));
    // Only the interval is set here; Load starts the timer when there are deadlines to point out,
    // and showCalendar stops it.
    tmrEvents->setInterval(Clock::interval(1500));
    connect(tmrEvents, &QTimer::timeout, this, &frmMDIForm::blink);

    sb = statusBar();
    sb->setObjectName(QStringLiteral("sb"));
    sb->setMinimumHeight(Twips::toPixels(315));
    sb->setSizeGripEnabled(true);
    panel1 = new StatusPanel(sb);
    panel1->setObjectName(QStringLiteral("globalstatus"));
    panel1->setMinimumWidth(180);
    panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel2Picture = new QLabel(sb);
    panel2Picture->setObjectName(QStringLiteral("curstatusPicture"));
    panel2Picture->setPixmap(ToolbarPictures::picture(QStringLiteral("KakEBilo"), 16, devicePixelRatioF()));
    panel2Picture->hide();
    panel2 = new StatusPanel(sb);
    panel2->setObjectName(QStringLiteral("curstatus"));
    panel2->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    sb->addWidget(panel1, 0);
    sb->addWidget(panel2Picture, 0);
    sb->addWidget(panel2, 1);
    // The panel reacts only while an as-of date is set, which is also when onAsOfDateChanged gives
    // it the hand cursor.
    connect(panel2, &StatusPanel::clicked, this, [this] {
        if (bIsSetDate)
            showAsOfDialog();
    });

    connect(&ProgramState::instance(), &ProgramState::asOfDateChanged, this, &frmMDIForm::onAsOfDateChanged);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &frmMDIForm::onSubWindowActivated);
    MainWindow::set(this);
    setProfile(false);
    setSluchaj(false);
}

frmMDIForm::~frmMDIForm()
{
    // The rules go before the area and the info window they look at.
    delete m_children;
    // The methods that pass work to m_children test it for null, so a call that arrives during the
    // rest of the teardown does nothing.
    m_children = nullptr;
    // Each registration is withdrawn only if it still names this window; one made since by another
    // main window stays.
    if (VForm::mainWindow() == this)
        VForm::setMainArea(nullptr, nullptr);
    if (MainWindow::get() == this)
        MainWindow::set(nullptr);
    // The pointers are dropped, not deleted: Load got both databases from the options object.
    ProgramState::instance().oDB = nullptr;
    ProgramState::instance().oUserDB = nullptr;
}

frmMDIForm *frmMDIForm::instance()
{
    return g_main.data();
}

QString frmMDIForm::getRightDate(const QString &sDate, const QString &sFormat)
{
    return ProgramState::getRightDate(sDate, sFormat);
}

void frmMDIForm::setInfoWindowFactory(FormFactory factory)
{
    g_infoFactory = std::move(factory);
}

int frmMDIForm::addLoadHook(std::function<void(frmMDIForm *)> hook)
{
    static int next = 0;
    // The counter is raised before use, so the first hook gets 1 and 0 is never a valid id. Ids
    // are not used again after a removal.
    loadHooks().append({++next, std::move(hook)});
    return next;
}

void frmMDIForm::removeLoadHook(int id)
{
    auto &hooks = loadHooks();
    // Runs from the end so that a removal does not shift entries still to be looked at. An unknown
    // id removes nothing.
    for (qsizetype i = hooks.size() - 1; i >= 0; --i)
        if (hooks[i].first == id)
            hooks.removeAt(i);
}

void frmMDIForm::setDeadlineCheck(std::function<bool()> check)
{
    g_deadlineCheck = std::move(check);
}

bool frmMDIForm::registerWBC()
{
    // The browser customiser is part of the program's own browser layer: always there.
    return true;
}

// Keeps the splash window up for two seconds (scaled by Clock) while the windows go on painting,
// then closes it and starts without an as-of date. The month names are loaded before the wait.
void frmMDIForm::Initialize()
{
    registerWBC();
    ProgramState::instance().loadMonthNames();
    pause(2000);
    if (frmSplash *s = frmSplash::current())
        s->unload();
    processEvents();
    processEvents();
    ProgramState::instance().clearAsOfState();
}

// Reports a failed start and ends the window's life: the text goes to stderr and into a message
// box, then everything is unloaded. Load returns false right after calling it.
void frmMDIForm::criticalError(const QString &title, const QString &text)
{
    // The line breaks become spaces so that the log entry stays on one line; the message box below
    // keeps them.
    m_startupError = title + QStringLiteral(": ") + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QTextStream(stderr) << QStringLiteral("Варникор: ") << m_startupError << Qt::endl;
    modMsgBox::MessageBox(text, modMsgBox::vbCritical, title);
    m_exitWithoutAsking = true;
    Unload();
    // Set whatever Unload returned, so a later close event is accepted at once, with no question
    // and no second teardown.
    m_closed = true;
    hide();
}

// Returns true once the window is on screen, and false when the program is already closing or a
// check has failed. The checks come first, so a failure leaves through criticalError before the
// toolbar is filled or a hook has run.
bool frmMDIForm::Load()
{
    ProgramState &ps = ProgramState::instance();
    if (ps.bClosing)
        return false;

    // Both databases through the options object. Each failure names the file; what the
    // engine said (and the statement) goes only to the debug log.
    clsOptions &o = ModStaticOptions::GetOptions();
    const QString startup = QString::fromUtf8(kStartupText);
    cDB *userDb = o.UserDB();
    // The pointer may be null when the database is unreadable, which is why it is tested before
    // its error is logged; unreadableReason allows for null as well.
    if (!o.UserDBReadable()) {
        const QString userPath = clsOptions::UserDBPath();
        if (userDb)
            qDebug().noquote() << "user database:" << userDb->LastDBError();
        const QString why = unreadableReason(userPath, userDb, QStringLiteral("потребителската"));
        criticalError(QStringLiteral("Критична грешка 7"), startup + QStringLiteral("\r\n") + why + userPath);
        return false;
    }
    cDB *mainDb = o.DB();
    const QString mainPath = o.MainDBPath();
    if (!mainDb || mainDb->DB_Handle == 0) {
        // An error text from the options object is used as it stands; only the fallback sentence
        // gets the path added here.
        const QString why = o.DBOpenError().isEmpty() ? QStringLiteral("Основната база данни не може да бъде отворена: ") + mainPath
                                                      : o.DBOpenError();
        if (mainDb)
            qDebug().noquote() << "main database:" << mainDb->LastDBError();
        criticalError(QStringLiteral("Критична грешка"), startup + QStringLiteral("\r\n") + why);
        return false;
    }
    // Also serves as a test of reading, since a file that opened may still fail its first query.
    // An invalid result is reported as unreadable, while "0" means the query worked but the
    // database holds no issues.
    const QVariant issues = mainDb->GetSingleValue(QStringLiteral("SELECT count(*) FROM dv"), QVariant(), false);
    if (!issues.isValid()) {
        qDebug().noquote() << "main database:" << mainDb->LastDBError();
        criticalError(QStringLiteral("Критична грешка"),
                      startup + QStringLiteral("\r\n") + unreadableReason(mainPath, mainDb, QStringLiteral("основната")) + mainPath);
        return false;
    }
    if (issues.toString() == QLatin1String("0")) {
        criticalError(QStringLiteral("Критична грешка"),
                      startup
                          + QStringLiteral("\r\nВъзможно е програмата да е била затворена неправилно. \r\nМоля рестартирайте компютъра си.\r\nГрешка # 9\r\n")
                          + QStringLiteral("В основната база данни няма нито един брой на Държавен вестник: ") + mainPath);
        return false;
    }
    // Published only after both databases have passed their checks, and before the hooks, the
    // deadline check and the info window are run.
    ps.oDB = mainDb;
    ps.oUserDB = userDb;

    if (!registerWBC()) {
        criticalError(QStringLiteral("Критична грешка 12"), QString::fromUtf8(kStartupText));
        return false;
    }

    ps.setTodayDates();

    processEvents();
    // Hidden while its buttons are filled in and the hooks run, so that it appears once, complete.
    Toolbar1->hide();
    setMDITexts();
    fillToolbar();
    setProfile(false);
    setSluchaj(false);
    // Goes through a copy, so a hook may add or remove hooks without upsetting the loop; such a
    // change counts from the next Load.
    const auto hooks = loadHooks();
    for (const auto &hook : hooks)
        hook.second(this);
    Toolbar1->show();

    if (g_deadlineCheck && g_deadlineCheck()) {
        cmdEvents->show();
        // The button shows whenever there are deadlines, but it blinks only if the calendar has
        // not been opened today: showCalendar stores the day in the same yyyyMMdd form. With
        // yesterday's day stored the texts differ and the timer starts.
        if (o.DBProperty(SettingKey::OPT_TMR_CHECK) != Clock::today().toString(QStringLiteral("yyyyMMdd")))
            tmrEvents->start();
    }

    setWindowTitle(o.DBProperty(SettingKey::TXT_NAME));
    applyUserFont();

    // Maximised; where no window manager maximises, it still covers the screen.
    if (QScreen *scr = screen())
        setGeometry(scr->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    processEvents();
    ps.sLastFind.clear();

    if (g_infoFactory && !frmMain) {
        QPointer<VForm> info = g_infoFactory();
        // The pointer is tested again after load(), because the window may have been deleted while
        // loading.
        if (info && info->load() && info) {
            // Has to be set before the sizing below, since the child window rules find the info
            // window through frmMain.
            frmMain = info;
            info->showForm();
            sizeInfoWindow();
            info->focusForm();
        }
    }

    show();
    processEvents();
    unsetCursor();
    return true;
}

void frmMDIForm::applyUserFont()
{
    const QString face = QStringLiteral("SAfon");
    oFontDlg().SetToForm(this, face, true);
    // The drop-down menus are windows of their own, which the form's controls do not include.
    for (QMenu *menu : findChildren<QMenu *>())
        oFontDlg().SetToControl(menu, face);
    // The buttons beside the toolbar keep their design width unless the user's size needs more.
    for (QPushButton *b : {cmdNav[0], cmdNav[1], cmdNav[2], cmdNav[3], cmdEvents}) {
        const int design = Twips::toPixels(b == cmdEvents ? 915 : 620);
        // The text plus a margin at both sides. With a design width of 41 pixels, a text needing
        // 50 makes the button 50 wide, and one needing 30 leaves it at 41.
        const int needed = b->fontMetrics().horizontalAdvance(b->text()) + 2 * Twips::toPixels(45);
        b->setFixedSize(std::max(design, needed), std::max(Twips::toPixels(375), b->sizeHint().height()));
    }
    // Comes after the user's font has been applied, because the panels' fonts are derived from the
    // status bar's own font.
    setPanelFonts(bIsSetDate);
}

// Both panels start from the status bar's font each time, so passing false takes bold and
// underline off again.
void frmMDIForm::setPanelFonts(bool asOf)
{
    QFont f = sb->font();
    f.setBold(asOf);
    f.setUnderline(asOf);
    panel1->setFont(f);
    panel2->setFont(f);
    fitStatusBar();
}

void frmMDIForm::fitStatusBar()
{
    // The design height, or the height the panels' texts need: the bar takes its new
    // fonts into its own layout first.
    QCoreApplication::sendPostedEvents(sb, QEvent::LayoutRequest);
    // Worked out afresh at each font change, so the bar can also shrink again, though not below
    // its design height.
    const int height = std::max(Twips::toPixels(315), sb->sizeHint().height());
    sb->setMinimumHeight(height);
}

void frmMDIForm::setMDITexts()
{
    setPanelText(2, ModStaticOptions::GetOptions().DBProperty(SettingKey::TXT_MDI_STATUSBAR_TITLE));
    setPanelText(1, realDate);
}

// Panels count from 1; any other number gives an empty text here and is ignored by setPanelText.
QString frmMDIForm::panelText(int panel) const
{
    return panel == 1 ? panel1->text() : panel == 2 ? panel2->text() : QString();
}

void frmMDIForm::setPanelText(int panel, const QString &text)
{
    if (panel == 1)
        panel1->setText(text);
    else if (panel == 2)
        panel2->setText(text);
}

// Makes the status bar follow the as-of date. While one is set, the picture, the bold underlined
// text with the date in place of %s, and the hand cursor show that the panel can be clicked;
// without one all of this is undone.
void frmMDIForm::onAsOfDateChanged(bool set)
{
    clsOptions &o = ModStaticOptions::GetOptions();
    setPanelFonts(set);
    if (set) {
        panel2->setText(Texts::Replace(o.DBProperty(SettingKey::TXT_KAKEBILO_SHOWONLY), QStringLiteral("%s"),
                                       getRightDate(todDate)));
        panel2Picture->show();
        panel2->setCursor(Qt::PointingHandCursor);
    } else {
        panel2Picture->hide();
        panel2->setText(o.DBProperty(SettingKey::TXT_KAKEBILO_SHOWALL));
        panel2->unsetCursor();
    }
}

void frmMDIForm::blink()
{
    // A property never set reads as false, so the button counts as white at first and the first
    // tick turns it red. Each later tick swaps the two colours.
    const bool white = cmdEvents->property("blinkRed").toBool() == false;
    cmdEvents->setProperty("blinkRed", white);
    cmdEvents->setStyleSheet(white ? QStringLiteral("background-color: #ff8080;") : QStringLiteral("background-color: #ffffff;"));
}

bool frmMDIForm::belongsTo(const VForm *w, const VForm *oForm)
{
    return ChildWindows::belongsTo(w, oForm);
}

void frmMDIForm::killChildrenOf(VForm *oForm)
{
    ChildWindows::killChildrenOf(oForm);
}

void frmMDIForm::restoreChildrenOf(VForm *oForm)
{
    ChildWindows::restoreChildrenOf(oForm);
}

void frmMDIForm::hideChildrenOf(VForm *oForm)
{
    ChildWindows::hideChildrenOf(oForm);
}

void frmMDIForm::setMainToBottom(bool bSetToBottom)
{
    if (m_children)
        m_children->setMainToBottom(bSetToBottom);
}

bool frmMDIForm::takeOffChildren()
{
    // False means a child window stayed open; the state of the window is then left alone, and
    // Unload gives up closing. Without the rules object there is nothing to refuse.
    if (m_children && !m_children->takeOffChildren())
        return false;
    setSluchaj(false);
    return true;
}

void frmMDIForm::sizeInfoWindow()
{
    if (m_children)
        m_children->sizeInfoWindow();
}

QPushButton *frmMDIForm::navigationButton(int index)
{
    // An index outside 0 to 3 gives null, so callers have to test the result.
    return index >= 0 && index < 4 ? cmdNav[index] : nullptr;
}

VForm *frmMDIForm::activeDocument()
{
    // The current subwindow, unlike the active one, is still known while another window of the
    // program has the focus. A minimised document does not count as active.
    QMdiSubWindow *sub = mdiArea ? mdiArea->currentSubWindow() : nullptr;
    if (!sub || sub->isMinimized())
        return nullptr;
    auto *w = qobject_cast<VForm *>(sub->widget());
    return w && w->className() == QLatin1String("frmDocument") ? w : nullptr;
}

int frmMDIForm::docNavigate(const DocumentRequest &request)
{
    return DocumentOpener::docNavigate(request);
}

void frmMDIForm::secondaryWindows(VForm *document, Secondary what)
{
    switch (what) {
    case Secondary::Close: killChildrenOf(document); break;
    case Secondary::Hide: hideChildrenOf(document); break;
    case Secondary::Restore: restoreChildrenOf(document); break;
    }
}

void frmMDIForm::typeIntoSearch(const QString &typed)
{
    frmSearch::TypeOn(typed);
}

QString frmMDIForm::searchKeyword()
{
    // Looks only at a search window that already exists and does not open one; without it the
    // keyword is empty.
    const frmSearch *search = frmSearch::existing();
    return search ? search->keyword : QString();
}

void frmMDIForm::clearSearchKeyword()
{
    if (frmSearch *search = frmSearch::existing())
        search->keyword.clear();
}

void frmMDIForm::showArticleDetails(const QString &sParams, const QString &sTag)
{
    auto *details = new frmChenDetails();
    details->sParams = sParams;
    details->Tag = sTag;
    details->load();
    details->showForm(false);
    details->focusForm();
}

void frmMDIForm::addCase(const QString &sKeys)
{
    frmLichnaPapka::addCaseAndShow(sKeys);
}

void frmMDIForm::infoNavigate(const QString &URL, bool &Cancel)
{
    InfoLinkHandler::wbInfo_BeforeNavigate2(URL, Cancel, QString());
}

void frmMDIForm::automaticInternetUpdates()
{
    AutomaticInternetUpdates();
}

void frmMDIForm::showFindInDocument(HtmlView *view)
{
    // The one find window, on the page's own window.
    if (view)
        frmWBFind::ShowFindInDocument(view->Document(), view->window());
}

void frmMDIForm::closeSplash()
{
    if (frmSplash *s = frmSplash::current())
        s->unload();
}

void frmMDIForm::ExitProgram()
{
    // The flag holds only during close(), which runs closeEvent before it returns. If a window
    // refuses and the program goes on, the user's next close command asks again.
    m_exitWithoutAsking = true;
    close();
    m_exitWithoutAsking = false;
}

void frmMDIForm::requestUserClose()
{
    // A close() from code is not a spontaneous event, so this flag is what makes closeEvent ask
    // the question.
    m_userClose = true;
    close();
    m_userClose = false;
}

void frmMDIForm::showAbout()
{
    frmAbout::ShowAbout();
}

void frmMDIForm::showAsOfDialog()
{
    frmVremeviProzorec::ShowMe();
}

void frmMDIForm::showCalendar()
{
    // Opening the calendar counts as having seen the deadlines: the blinking stops and the button
    // goes back to white before the calendar shows.
    tmrEvents->stop();
    cmdEvents->setProperty("blinkRed", false);
    cmdEvents->setStyleSheet(QStringLiteral("background-color: #ffffff;"));
    if (cDB *db = ModStaticOptions::GetOptions().DB())
        frmCalendar::ShowMe(*db);
    // Today's date is stored so that another start on the same day shows the button without
    // blinking.
    ModStaticOptions::GetOptions().setDBProperty(SettingKey::OPT_TMR_CHECK, Clock::today().toString(QStringLiteral("yyyyMMdd")));
}

// Takes down all windows but the main one, and returns true when they have gone. False has two
// meanings: a window refused, and bClosing is reset so that the program goes on; or work is still
// stopping, and m_waitingForWork is set while bClosing stays true. Events are processed between
// the steps so that each one's consequences settle before the next.
bool frmMDIForm::Unload()
{
    ProgramState &ps = ProgramState::instance();
    ps.bClosing = true;
    m_waitingForWork = false;
    emit closingDown();
    processEvents();
    if (frmSearch *s = frmSearch::existing()) {
        s->bGoClose = true;
        s->unload();
    }
    processEvents();
    if (frmSplash *s = frmSplash::current())
        s->unload();
    processEvents();
    if (!takeOffChildren()) {
        ps.bClosing = false;
        return false;
    }
    processEvents();
    // A window still stopping its work (a search, an update) goes once that has unwound;
    // the main window and the info window wait for it.
    for (VForm *w : FormRegistry::snapshot())
        if (w->goesWhenWorkEnds()) {
            // Returns before the remaining windows are unloaded. closeEvent sees the flag and
            // tries again after kWaitForWorkMs, that is 20 ms.
            m_waitingForWork = true;
            return false;
        }
    for (VForm *w : FormRegistry::snapshot()) {
        QPointer<VForm> p(w);
        if (p && !p->property("vformGone").toBool() && !p->unload()) {
            // One refusal calls off the whole exit; windows unloaded before it stay closed.
            ps.bClosing = false;
            return false;
        }
    }
    processEvents();
    return true;
}

// Decides whether the main window may go. After a finished teardown it accepts at once; otherwise
// it may ask the user, then runs Unload and ignores the event unless that succeeded. A spontaneous
// event comes from the window system, such as the caption's close button.
void frmMDIForm::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // Only the user's own close command asks; File › Exit and the program do not.
    if (!m_exitWithoutAsking && (event->spontaneous() || m_userClose)) {
        const QString q = ModStaticOptions::GetOptions().DBProperty(SettingKey::TXT_MDI_RUSUREQUIT);
        if (modMsgBox::MessageBox(q, modMsgBox::vbYesNo, QStringLiteral("Изход")) == modMsgBox::vbNo) {
            event->ignore();
            return;
        }
    }
    if (frmSearch *s = frmSearch::existing())
        s->bGoClose = true;
    if (!Unload()) {
        event->ignore();
        // Work that is stopping: the way out is taken again, without a question, until it
        // has gone. A window that refused (unsaved work): the program goes on.
        if (m_waitingForWork)
            QTimer::singleShot(kWaitForWorkMs, this, [this] { ExitProgram(); });
        return;
    }
    // Set before the event is accepted, so that any further close event skips the question and the
    // teardown.
    m_closed = true;
    event->accept();
    // The zero timer lets this event finish before the application's loop is told to quit.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void frmMDIForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // The floating windows go with the main window.
        for (VForm *w : FormRegistry::snapshot()) {
            // Child windows lie inside the main window and vanish with it; document and info
            // windows are passed over whatever their kind.
            if (w->kind() == VForm::MdiChild || w->className() == QLatin1String("frmDocument")
                || w->className() == QLatin1String("frmMain"))
                continue;
            if (auto *s = qobject_cast<frmSearch *>(w))
                s->bGoClose = true;
            w->hide();
        }
    }
    QMainWindow::changeEvent(event);
}

void frmMDIForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_infoSized = true;
    // Put off until control is back in the event loop, so that the info window is measured against
    // the area's new size.
    QTimer::singleShot(0, this, &frmMDIForm::sizeInfoWindow);
}
