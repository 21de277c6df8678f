/*
 * Lets the user pick a day in a small frameless popup and hands it to the window that asked.
 * setTarget names the receiver and ShowAt opens the popup; each showing refills the lists from
 * iDay, iMonth and iYear, and the lists steer stCalendar1. A click on a day writes the date back
 * into those fields, reports it through setDateLimit when iStatus is 1 or 2, and hides the window.
 * Losing the activation hides it with nothing reported.
 */
#include "dates/frmDateChooser.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/ProgramState.h"
#include "core/SettingKeys.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "core/clsOptions.h"

namespace DateChooser {

QString limitText(int year, int month, int day)
{
    // Month and day are padded, unlike in captionText: 5 March 2024 gives 2024-03-05 here and 5.
    // 3. 2024 there.
    return QStringLiteral("%1-%2-%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

QString captionText(int year, int month, int day)
{
    return QStringLiteral("%1. %2. %3").arg(day).arg(month).arg(year);
}

QPoint dragStep(QPoint window, QPoint screen, QPoint pointer, QPoint start)
{
    QPoint to = window;
    // Near the left or top edge, a pointer at or before its start cannot pull the window further.
    // With the screen at 0, a window at 5 and a start of 60, pointer 40 leaves x at 5 and pointer
    // 80 gives 25. Each axis is decided alone.
    if (!(window.x() - screen.x() < 10 && pointer.x() <= start.x()))
        to.rx() += pointer.x() - start.x();
    if (!(window.y() - screen.y() < 10 && pointer.y() <= start.y()))
        to.ry() += pointer.y() - start.y();
    return to;
}

} // namespace DateChooser

namespace {


// Today's year and month as the main window holds them (the clock before its load).
int thisYear()
{
    const int y = ProgramState::instance().year;
    return y > 0 ? y : Clock::today().year();
}

int thisMonth()
{
    const int m = ProgramState::instance().month;
    return m > 0 ? m : Clock::today().month();
}

} // namespace

frmDateChooser::frmDateChooser() : VForm(QStringLiteral("frmDateChooser"), VForm::Floating)
{
    setWindowTitle(QStringLiteral("Calendar"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    cboMonth = new QComboBox(this);
    cboMonth->setObjectName(QStringLiteral("cboMonth"));
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setMaxVisibleItems(15);
    for (QComboBox *c : {cboMonth, cboYear})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FontLayout::setDesignMinimum(cboMonth, QSize(Twips::toPixels(1935), 0));
    FontLayout::setDesignMinimum(cboYear, QSize(Twips::toPixels(975), 0));
    stCalendar1 = new stCalendar(this);
    stCalendar1->setObjectName(QStringLiteral("stCalendar1"));
    // The weekday names in Bulgarian, one letter each, as in the other calendars.
    stCalendar1->setViewHeaderChar(1);
    stCalendar1->setViewHeaderLang(3);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    stCalendar1->setFont(f);

    // The black frame of one pixel around the calendar and a black gap between the lists.
    auto *lists = new QHBoxLayout;
    lists->setSpacing(Twips::toPixels(585));
    lists->addWidget(cboMonth, 2);
    lists->addWidget(cboYear, 1);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(Twips::toPixels(15), Twips::toPixels(20), Twips::toPixels(15), Twips::toPixels(15));
    all->setSpacing(Twips::toPixels(30));
    all->addLayout(lists);
    all->addWidget(stCalendar1, 1);
    FontLayout::keepSize(this, QSize(Twips::toPixels(3525), Twips::toPixels(3030)), FontLayout::Sizing::Fixed);

    // Unlike activated, currentIndexChanged also fires when code changes a list, so FillChooser
    // has to block signals.
    connect(cboMonth, &QComboBox::currentIndexChanged, this, [this](int) { cboMonth_Click(); });
    connect(cboYear, &QComboBox::currentIndexChanged, this, [this](int) { cboYear_Click(); });
    connect(stCalendar1, &stCalendar::DayClicked, this, &frmDateChooser::stCalendar1_DayClicked, Qt::DirectConnection);
}

frmDateChooser *frmDateChooser::instance()
{
    return FormRegistry::single<frmDateChooser>(QStringLiteral("frmDateChooser"), [] { return new frmDateChooser(); });
}

void frmDateChooser::setTarget(QObject *owner, DateLimitTarget *target)
{
    // The target is called only while the owner is set too, so it must live at least as long as
    // the owner.
    m_owner = owner;
    m_target = target;
}

bool frmDateChooser::onLoad()
{
    stCalendar1->setSelectionType(0);
    if (iDay < 1)
        iDay = 1;
    if (iMonth < 1)
        iMonth = static_cast<int16_t>(thisMonth());
    if (iYear < 1)
        iYear = static_cast<int16_t>(thisYear());
    return true;
}

void frmDateChooser::ShowAt(const QPoint &topLeft)
{
    // setParent without flags would clear them, so the tool and frameless flags are passed again.
    if (QWidget *main = VForm::mainWindow(); main && parentWidget() != main)
        setParent(main, Qt::Tool | Qt::FramelessWindowHint);
    move(topLeft);
    // show() on a visible window sends no show event, so the refill that showEvent does has to
    // happen here.
    if (isVisible())
        FillChooser();
    show();
    raise();
    activateWindow();
}

void frmDateChooser::FillChooser()
{
    clsOptions &o = ModStaticOptions::GetOptions();
    {
        // Filling an empty list makes its first entry current, which would push month 1 into the
        // calendar. With signals blocked, the handler runs once below, and not at all when iMonth
        // is outside 1 to 12.
        const QSignalBlocker block(cboMonth);
        cboMonth->clear();
        for (const char *key : SettingKey::MonthNames)
            cboMonth->addItem(o.DBProperty(QString::fromLatin1(key)));
        cboMonth->setCurrentIndex(iMonth >= 1 && iMonth <= 12 ? iMonth - 1 : -1);
    }
    if (cboMonth->currentIndex() >= 0)
        cboMonth_Click();
    {
        const QSignalBlocker block(cboYear);
        cboYear->clear();
        int found = -1;
        for (int y = thisYear() + 11; y >= 1899; --y) {
            // count() before the add is the index this year will get. With thisYear() at 2024 the
            // list starts at 2035, so 2020 is found at 15. A year outside the list leaves found at
            // -1, no entry selected and the calendar's year unchanged.
            if (y == iYear)
                found = cboYear->count();
            cboYear->addItem(QString::number(y));
        }
        cboYear->setCurrentIndex(found);
    }
    if (cboYear->currentIndex() >= 0)
        cboYear_Click();
    stCalendar1->setCDay(iDay);
}

void frmDateChooser::cboMonth_Click()
{
    if (cboMonth->currentIndex() >= 0)
        stCalendar1->setCMonth(static_cast<int16_t>(cboMonth->currentIndex() + 1));
}

void frmDateChooser::cboYear_Click()
{
    bool ok = false;
    const int y = cboYear->currentText().toInt(&ok);
    if (ok)
        stCalendar1->setCYear(static_cast<int16_t>(y));
}

void frmDateChooser::stCalendar1_DayClicked(int, int, int iDayPressed, bool *)
{
    iDay = static_cast<int16_t>(iDayPressed);
    iMonth = stCalendar1->cMonth();
    iYear = stCalendar1->cYear();
    if ((iStatus == 1 || iStatus == 2) && m_target && m_owner)
        m_target->setDateLimit(iStatus, DateChooser::limitText(iYear, iMonth, iDay),
                               DateChooser::captionText(iYear, iMonth, iDay));
    hide();
    // The window that opened the chooser takes the activation back, as it gave it.
    if (auto *owner = qobject_cast<QWidget *>(m_owner.data()); owner && owner->isVisible())
        owner->window()->activateWindow();
}

bool frmDateChooser::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        // The release that ends a drag may not arrive once the window is hidden, so the drag ends
        // here.
        bDragging = false;
        hide();
    }
    return VForm::event(event);
}

void frmDateChooser::showEvent(QShowEvent *event)
{
    FillChooser();
    VForm::showEvent(event);
}

void frmDateChooser::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (stCalendar1->geometry().contains(p)) {
        VForm::mousePressEvent(event);
        return;
    }
    lDragX = Twips::fromPixels(p.x());
    lDragY = Twips::fromPixels(p.y());
    bDragging = true;
}

void frmDateChooser::mouseMoveEvent(QMouseEvent *event)
{
    if (!bDragging)
        return;
    const QPoint p = event->position().toPoint();
    QScreen *scr = screen();
    const QPoint screenTopLeft = scr ? scr->availableGeometry().topLeft() : QPoint();
    // The pointer is relative to the window, so pointer minus start is the distance still to go,
    // and after a full step it is back at the start offset. All four points are in twips, like the
    // 10 in dragStep; the result returns to pixels.
    const QPoint to = DateChooser::dragStep(Twips::fromPixels(1) * pos(), Twips::fromPixels(1) * screenTopLeft,
                                            QPoint(Twips::fromPixels(p.x()), Twips::fromPixels(p.y())), QPoint(lDragX, lDragY));
    move(to.x() / Twips::kPerPixel, to.y() / Twips::kPerPixel);
}

void frmDateChooser::mouseReleaseEvent(QMouseEvent *event)
{
    bDragging = false;
    VForm::mouseReleaseEvent(event);
}
