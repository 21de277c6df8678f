/*
 * Drives the deadlines window: a choice of month, year or tab ends in ShowEvents, which builds the
 * statement with Deadlines, fetches the rows, marks the days in stCalendar1 and writes the page
 * into WebBrowser1. The month and year shown are read from stCalendar1, so the list handlers set
 * them there first. onLoad prepares the texts, the lists and the page frame while bLoading holds
 * ShowEvents back, then runs it once. bInChange keeps stCalendar1_Change from entering itself.
 */
#include "dates/frmCalendar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTimer>

#include "core/Clock.h"
#include "dates/DateWindows.h"
#include "core/Decl.h"
#include "platform/HtmlView.h"
#include "platform/MainWindow.h"
#include "platform/PageMarkup.h"
#include "core/ProgramState.h"
#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "platform/WBCustomizer.h"
#include "platform/WindowPlacement.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"

namespace {

// The order is shared with the caption array in SetTexts, and the last digit of a key is the tp
// value that Deadlines::Sql asks for.
const char *const kTabKeys[4] = {"k1", "k2", "k3", "k4"};

constexpr int kHeight = 5805;
constexpr int kMinWidth = 11295;

// The calendar's place; its size is the design size.
const PlacementKeys kPlace{QString::fromLatin1(SettingKey::OPT_Calendar_TOP), QString::fromLatin1(SettingKey::OPT_Calendar_LEFT),
                           QString(), QString()};

} // namespace

frmCalendar::frmCalendar(cDB &db) : VForm(QStringLiteral("frmCalendar"), VForm::MdiChild), m_db(db)
{
    buildControls();
}

// The child widgets are destroyed only after this body, so the view is still there when the
// customizer lets go of it.
frmCalendar::~frmCalendar()
{
    if (wbCust) {
        wbCust->Attach(nullptr);
        delete wbCust;
    }
}

void frmCalendar::buildControls()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setFont(f);
    resize(Twips::toPixels(11175), Twips::toPixels(kHeight) - 30);
    setMinimumWidth(Twips::toPixels(kMinWidth) - 10);
    setFixedHeight(Twips::toPixels(kHeight) - 30);

    cboMonth = new QComboBox(this);
    cboMonth->setObjectName(QStringLiteral("cboMonth"));
    cboMonth->setGeometry(Twips::rect(180, 240, 2115, 345));
    cboMonth->setMaxVisibleItems(12);
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setGeometry(Twips::rect(2760, 240, 1095, 345));
    cboYear->setMaxVisibleItems(20);
    stCalendar1 = new stCalendar(this);
    stCalendar1->setObjectName(QStringLiteral("stCalendar1"));
    stCalendar1->setGeometry(Twips::rect(120, 720, 3795, 3855));
    stCalendar1->setViewHeaderChar(1);
    stCalendar1->setViewHeaderLang(3);
    stCalendar1->setFont(f);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setGeometry(Twips::rect(4020, 120, 7095, 480));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(true);
    // All four kinds stay in sight: long captions are shortened, in full as tooltips.
    TabStrip1->setUsesScrollButtons(false);
    TabStrip1->setElideMode(Qt::ElideRight);
    for (const char *key : kTabKeys) {
        const int i = TabStrip1->addTab(QString());
        TabStrip1->setTabData(i, QString::fromLatin1(key));
    }
    WebBrowser1 = new HtmlView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(Twips::rect(4140, 600, 6855, 4515));

    connect(cboMonth, &QComboBox::activated, this, &frmCalendar::cboMonth_Click);
    connect(cboYear, &QComboBox::activated, this, &frmCalendar::cboYear_Click);
    // Connected only now, because adding the first tab makes it current and emits currentChanged.
    // bLoading is false during construction, so ShowEvents would have run before WebBrowser1
    // existed.
    connect(TabStrip1, &QTabBar::currentChanged, this, &frmCalendar::TabStrip1_Click);
    connect(stCalendar1, &stCalendar::Change, this, &frmCalendar::stCalendar1_Change);
    // The user cannot select text in the page.
    connect(WebBrowser1->Document(), &HtmlDocument::onselectstart, this, [](bool &returnValue) { returnValue = false; });
}

frmCalendar *frmCalendar::ShowMe(cDB &db)
{
    frmCalendar *f = FormRegistry::single<frmCalendar>(QStringLiteral("frmCalendar"), [&db] { return new frmCalendar(db); });
    if (!f)
        return nullptr;
    f->showForm(false);
    if (QMdiSubWindow *sub = f->subWindow()) {
        sub->installEventFilter(f);
        sub->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        if (sub->isMinimized())
            sub->showNormal();
        sub->show();
    }
    f->focusForm();
    return f;
}

QString frmCalendar::tabKey() const
{
    const int i = TabStrip1->currentIndex();
    return i >= 0 ? TabStrip1->tabData(i).toString() : QStringLiteral("k1");
}

void frmCalendar::SetTexts()
{
    setWindowTitle(Texts::Get(SettingKey::TXT_CALENDAR_TITLE));
    const char *const keys[4] = {SettingKey::TXT_CALENDAR_TYPE2, SettingKey::TXT_CALENDAR_TYPE3, SettingKey::TXT_CALENDAR_TYPE4,
                                 SettingKey::TXT_CALENDAR_TYPE5};
    for (int i = 0; i < 4; ++i) {
        TabStrip1->setTabText(i, Texts::Get(keys[i]));
        TabStrip1->setTabToolTip(i, Texts::Get(keys[i]));
    }
    QFont f = TabStrip1->font();
    f.setPointSize(10);
    TabStrip1->setFont(f);
}

void frmCalendar::FillLists()
{
    const ProgramState &ps = ProgramState::instance();
    const QDate t = Clock::today();
    // The period held by ProgramState wins; a month or year of zero or less falls back to the
    // clock.
    const int month = ps.month > 0 ? ps.month : t.month();
    const int year = ps.year > 0 ? ps.year : t.year();
    cboMonth->clear();
    for (const char *key : SettingKey::MonthNames)
        cboMonth->addItem(Texts::Get(key));
    cboMonth->setCurrentIndex(month - 1);
    cboYear->clear();
    // Eleven years ahead come first, so index 11 is the starting year: for 2024 the list begins
    // with 2035 and entry 11 is 2024.
    for (int y = year + 11; y >= 1899; --y)
        cboYear->addItem(QString::number(y));
    cboYear->setCurrentIndex(11);
    // setCurrentIndex does not emit activated, so the handlers are called by hand to bring month
    // and year into stCalendar1. During onLoad their ShowEvents calls return at once.
    cboMonth_Click();
    cboYear_Click();
}

void frmCalendar::placeFromSettings()
{
    QPoint at = pos();
    const QWidget *main = VForm::mainWindow();
    // A coordinate without a stored value keeps its present one. The top is converted with the
    // height of the main window when there is one; the left is taken directly.
    if (const auto top = WindowPlacement::storedTwips(kPlace.top))
        at.setY(Twips::toPixels(main ? WindowPlacement::topAboveBottom(*top, main->height()) : *top));
    if (const auto left = WindowPlacement::storedTwips(kPlace.left))
        at.setX(Twips::toPixels(*left));
    if (at != pos())
        move(at);
}

bool frmCalendar::onLoad()
{
    bLoading = true;
    bInChange = false;
    placeFromSettings();
    stCalendar1->setSelectionType(0);
    const QDate t = Clock::today();
    stCalendar1->setCYear(int16_t(t.year()));
    stCalendar1->setCMonth(int16_t(t.month()));
    stCalendar1->setCDay(int16_t(t.day()));
    iToday = stCalendar1->cDay();
    TabStrip1->hide();
    oFontDlg().SetToForm(this, QString(), false);
    SetTexts();
    FillLists();
    TabStrip1->show();

    wbCust = new WBCustomizer(this);
    wbCust->Attach(WebBrowser1);
    wbCust->SetSwitch(false);
    wbCust->EnableAccelerator(70, 17, true);
    wbCust->EnableAccelerator(78, 17, false);
    wbCust->EnableAccelerator(79, 17, false);
    wbCust->EnableAccelerator(116, 0, false);
    WebBrowser1->setContextMenuPolicy(Qt::NoContextMenu);
    connect(wbCust, &WBCustomizer::OnAcceleratorDown, this, [this](int nKeyCode, int nVirtExtKey, bool &bCancel) {
        bCancel = nKeyCode == 70 && nVirtExtKey == 16;
        if (bCancel)
            FindInPage();
    });

    // The page the deadlines go into: the empty page with a grey body.
    QFile page(Decl::getAppPath(QStringLiteral("HTML/empty.htm")));
    // A page that cannot be opened is replaced by a bare one, so splitPage still has markup to
    // cut.
    QString markup = page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll())
                                                    : QStringLiteral("<html><head></head><body></body></html>");
    QString body;
    // The body of the file is dropped. Prefix and suffix are kept in the window, and ShowEvents
    // puts each new list between them.
    PageMarkup::splitPage(markup, &m_pagePrefix, &body, &m_pageSuffix);
    m_pagePrefix.replace(QRegularExpression(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption),
                         QStringLiteral("<body bgcolor=\"#CCCCCC\" style=\"background-color: #CCCCCC;\">"));
    m_pagePrefix.replace(QStringLiteral("[myfont]"), oFontDlg().FontName(), Qt::CaseInsensitive);
    WebBrowser1->Navigate2(Decl::getAppPath(QStringLiteral("HTML/empty.htm")));

    // The flag falls only after both page parts are ready, since ShowEvents joins them with the
    // list.
    bLoading = false;
    ShowEvents();
    return true;
}

void frmCalendar::onUnload()
{
    WindowPlacement::save(this, kPlace);
    if (wbCust)
        wbCust->Attach(nullptr);
}

void frmCalendar::cboMonth_Click()
{
    if (cboMonth->currentIndex() < 0)
        return;
    // The index counts from 0, the calendar's month from 1: entry 2 gives month 3. It must be set
    // before ShowEvents, which reads the month back from the calendar.
    stCalendar1->setCMonth(int16_t(cboMonth->currentIndex() + 1));
    ShowEvents();
    stCalendar1_Change();
}

void frmCalendar::cboYear_Click()
{
    if (cboYear->currentIndex() < 0)
        return;
    stCalendar1->setCYear(int16_t(cboYear->currentText().toInt()));
    ShowEvents();
    stCalendar1_Change();
}

void frmCalendar::TabStrip1_Click()
{
    ShowEvents();
}

void frmCalendar::stCalendar1_Change()
{
    if (bInChange)
        return;
    // The calls below act on the control whose Change signal leads here; the flag makes a nested
    // call return at once.
    bInChange = true;
    stCalendar1->setCDay(iToday);
    const QDate t = Clock::today();
    if (stCalendar1->cMonth() == t.month() && stCalendar1->cYear() == t.year())
        stCalendar1->DaySelect(iToday, true);
    else
        stCalendar1->DaySelect(stCalendar1->cDay(), false);
    bInChange = false;
}

void frmCalendar::ShowEvents()
{
    if (bLoading)
        return;
    const int year = stCalendar1->cYear();
    const int month = stCalendar1->cMonth();
    stCalendar1->hide();
    setWindowTitle(Deadlines::Caption(Texts::Get(SettingKey::TXT_CALENDAR_TITLE), year, month));
    const QString key = tabKey();
    m_lastSql = Deadlines::Sql(year, month, key, ProgramState::instance().sDocDateWhere);
    // processEvents can run whatever is waiting, even the destruction of this window. The guarded
    // pointer then turns null and this function leaves without touching a member.
    QPointer<frmCalendar> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return;
    bool ok = false;
    // After a failed query the rows are empty as well, so the list is blank and the loop below
    // switches the marks off.
    const QList<Deadlines::Row> rows = Deadlines::Fetch(m_db, m_lastSql, &ok);
    const QString h = ok ? Deadlines::Page(rows, key) : QString();

    // The days of the month that hold a deadline of this kind are marked.
    const QList<int> marked = Deadlines::DaysWithDeadlines(rows, year, month);
    // Every day is set on or off, not just the marked ones, so marks of the previous month or tab
    // go away. On k2 the page lists the year while the marks show only the chosen month.
    for (int d = 1; d <= 31; ++d) {
        bool on = marked.contains(d);
        stCalendar1->DayMarking(int16_t(d), 0, on);
    }
    stCalendar1->CalendarRedraw();

    QCoreApplication::processEvents();
    if (!self)
        return;
    stCalendar1->show();
    WebBrowser1->showHtml(m_pagePrefix + h + m_pageSuffix, Decl::getAppPath(QStringLiteral("HTML/empty.htm")));
    QCoreApplication::processEvents();
}

void frmCalendar::FindInPage()
{
    if (MainWindowApi *m = MainWindow::get())
        m->showFindInDocument(WebBrowser1);
}

void frmCalendar::resizeEvent(QResizeEvent *event)
{
    VForm::resizeEvent(event);
    // In twips, the strip starts at 4020 and gets the width less 4200, leaving 180 at the right;
    // the page starts at 4140 and is 240 narrower, leaving 300. The lower limits of 100 and 80
    // pixels keep both from vanishing.
    const int tabWidth = std::max(100, width() - Twips::toPixels(4200));
    TabStrip1->resize(tabWidth, TabStrip1->height());
    WebBrowser1->resize(std::max(80, tabWidth - Twips::toPixels(240)), WebBrowser1->height());
}

bool frmCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == subWindow() && event->type() == QEvent::WindowStateChange) {
        QMdiSubWindow *sub = subWindow();
        if (sub->isMinimized()) {
            // Deferred to a later turn of the event loop, after this state change has been
            // handled. With the form as context, the call is dropped if the form dies first.
            QTimer::singleShot(0, this, [] {
                if (MainWindowApi *main = MainWindow::get())
                    main->setMainToBottom(true);
            });
        } else if (sub->isMaximized()) {
            QTimer::singleShot(0, sub, [sub] { sub->showNormal(); });
        }
    }
    return VForm::eventFilter(watched, event);
}
