/*
 * Lets the user pick a past day and puts it in force for the program through ProgramState. The
 * month and year lists drive the calendar: their handlers check the choice against today, pass it
 * to the calendar and refresh the buttons, while a press on a day comes back through the
 * calendar's Change signal. Qt sends activated only for a choice made by the user, so code that
 * sets a list calls its handler itself. oCurDate holds the date Cancel returns to and is taken
 * anew at each activation. Hiding the dialog keeps its controls as they are for the next ShowMe.
 */
#include "dates/frmVremeviProzorec.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Clock.h"
#include "dates/DateWindows.h"
#include "core/ProgramState.h"
#include "core/SettingKeys.h"
#include "platform/ButtonRow.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"

namespace {

// The main window's pointer while the state changes.
struct BusyPointer {
    // Override cursors stack in Qt, so each push needs its pop; doing that in the destructor
    // covers the early return in cmdOK_Click too.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmVremeviProzorec::frmVremeviProzorec() : VForm(QStringLiteral("frmVremeviProzorec"), VForm::Dialog)
{
    buildControls();
}

void frmVremeviProzorec::buildControls()
{
    cboMonth = new QComboBox(this);
    cboMonth->setObjectName(QStringLiteral("cboMonth"));
    cboMonth->setMaxVisibleItems(12);
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setMaxVisibleItems(20);
    for (QComboBox *c : {cboMonth, cboYear})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FontLayout::setDesignMinimum(cboMonth, QSize(Twips::toPixels(1935), 0));
    FontLayout::setDesignMinimum(cboYear, QSize(Twips::toPixels(975), 0));
    stCalendar1 = new stCalendar(this);
    stCalendar1->setObjectName(QStringLiteral("stCalendar1"));
    // Together with the next call this cuts the Bulgarian day names of the header to their first
    // letters: П, В, С, Ч, П, С, Н.
    stCalendar1->setViewHeaderChar(1);
    stCalendar1->setViewHeaderLang(3);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    stCalendar1->setFont(f);
    FontLayout::setDesignMinimum(stCalendar1, QSize(Twips::toPixels(3015), Twips::toPixels(2415)));
    // SetTexts replaces the captions given here and below when the form loads.
    Label2 = new QLabel(QStringLiteral("Пренесете се ..."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdOK = new QPushButton(QStringLiteral("ОК"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdClear = new QPushButton(QStringLiteral("Анулирай"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdCancel = new QPushButton(QStringLiteral("Отказ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    const std::pair<QPushButton *, int> widths[] = {{cmdOK, 975}, {cmdClear, 1095}, {cmdCancel, 735}};
    for (const auto &[b, w] : widths)
        FontLayout::setDesignMinimum(b, QSize(Twips::toPixels(w), Twips::toPixels(435)));

    // On the left the lists, the description and the buttons (on more lines when they do
    // not fit beside the calendar); the calendar on the right.
    auto *lists = new QHBoxLayout;
    lists->setSpacing(Twips::toPixels(105));
    lists->addWidget(cboMonth, 2);
    lists->addWidget(cboYear, 1);
    auto *buttons = new ButtonRow;
    buttons->setSpacing(Twips::toPixels(105));
    buttons->addLeft(cmdOK);
    buttons->addLeft(cmdClear);
    buttons->addLeft(cmdCancel);
    auto *left = new QVBoxLayout;
    left->setSpacing(Twips::toPixels(165));
    left->addLayout(lists);
    left->addWidget(Label2, 1);
    left->addLayout(buttons);
    auto *all = new QHBoxLayout(this);
    all->setContentsMargins(Twips::toPixels(120), Twips::toPixels(120), Twips::toPixels(120), Twips::toPixels(105));
    all->setSpacing(Twips::toPixels(105));
    all->addLayout(left, 1);
    all->addWidget(stCalendar1, 0, Qt::AlignTop);
    FontLayout::keepSize(this, QSize(Twips::toPixels(6375), Twips::toPixels(2640)), FontLayout::Sizing::Fixed);

    connect(cmdOK, &QPushButton::clicked, this, &frmVremeviProzorec::cmdOK_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmVremeviProzorec::cmdClear_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmVremeviProzorec::cmdCancel_Click);
    connect(cboMonth, &QComboBox::activated, this, &frmVremeviProzorec::cboMonth_Click);
    connect(cboYear, &QComboBox::activated, this, &frmVremeviProzorec::cboYear_Click);
    connect(stCalendar1, &stCalendar::Change, this, &frmVremeviProzorec::UpdateButtons);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &frmVremeviProzorec::cmdCancel_Click);
}

frmVremeviProzorec *frmVremeviProzorec::ShowMe()
{
    bool made = false;
    frmVremeviProzorec *f = FormRegistry::single<frmVremeviProzorec>(
        QStringLiteral("frmVremeviProzorec"), [] { return new frmVremeviProzorec(); }, &made);
    if (!f)
        return nullptr;
    // Centred on the main window at its first opening.
    if (QWidget *main = VForm::mainWindow(); made && main)
        f->move(main->geometry().center() - QPoint(f->width() / 2, f->height() / 2));
    f->bringForward();
    // A dialog that is already active gets no ActivationChange, so the remembered date and the
    // buttons are refreshed here in either case.
    f->Form_Activate();
    return f;
}

QDate frmVremeviProzorec::today() const
{
    // A realDate that does not parse, an empty one for instance, gives way to the clock's day.
    const QDate d = QDate::fromString(ProgramState::instance().realDate, QStringLiteral("yyyy.MM.dd"));
    return d.isValid() ? d : Clock::today();
}

void frmVremeviProzorec::placeButtons()
{
    // The layout places them by their texts; the window takes the size it needs now.
    FontLayout::refresh(this);
}

void frmVremeviProzorec::SetTexts()
{
    setWindowIcon(QIcon());
    setWindowTitle(Texts::Get(SettingKey::TXT_KAKEBILO_TITLE));
    Label2->setText(Texts::Get(SettingKey::TXT_KAKEBILO_DESCR));
    cmdOK->setText(Texts::Get(SettingKey::TXT_OK));
    cmdCancel->setText(Texts::Get(SettingKey::TXT_CANCEL));
    cmdClear->setText(Texts::Get(SettingKey::TXT_KAKEBILO_CLEAR));
    placeButtons();
}

void frmVremeviProzorec::FillLists()
{
    const QDate t = today();
    cboMonth->clear();
    for (const char *key : SettingKey::MonthNames)
        cboMonth->addItem(Texts::Get(key));
    cboMonth->setCurrentIndex(t.month() - 1);
    // The month that cboMonth_Click falls back to has to be an allowed one before that handler
    // first runs, or its repeated call would not end.
    iLastMonth = t.month() - 1;
    cboYear->clear();
    // The years run downwards from this year, so the index of a year is this year minus that year:
    // with today in 2024, 2007 stands at 17. SetCalendarDate relies on this order.
    for (int y = t.year(); y >= 1899; --y)
        cboYear->addItem(QString::number(y));
    cboYear->setCurrentIndex(0);
    // Both lists must be filled before this call, since the handler checks the month together with
    // the year's text.
    cboMonth_Click();
    cboYear_Click();
}

bool frmVremeviProzorec::onLoad()
{
    oFontDlg().SetToForm(this, QString(), false);
    SetTexts();
    FillLists();
    // The date in force: today, or the as-of date set before this dialog was loaded again.
    const ProgramState &ps = ProgramState::instance();
    // todDate is written with dashes and the dialog's own dates with dots, hence the way through
    // QDate. A text that does not parse shows today instead.
    const QDate inForce = ps.bIsSetDate ? QDate::fromString(ps.todDate, QStringLiteral("yyyy-MM-dd")) : QDate();
    const QDate shown = inForce.isValid() ? inForce : today();
    SetCalendarDate(AsOfRules::dateText(shown.year(), shown.month(), shown.day()));
    oCurDate = CalendarDateText();
    return true;
}

void frmVremeviProzorec::changeEvent(QEvent *event)
{
    VForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Form_Activate();
        else
            UpdateButtons();
    }
}

void frmVremeviProzorec::Form_Activate()
{
    oCurDate = CalendarDateText();
    UpdateButtons();
}

QString frmVremeviProzorec::CalendarDateText() const
{
    // This has the same dotted form as realDate, so UpdateButtons can compare the two as plain
    // strings.
    return AsOfRules::dateText(stCalendar1->cYear(), stCalendar1->cMonth(), stCalendar1->cDay());
}

void frmVremeviProzorec::SetCalendarDate(const QString &date)
{
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy.MM.dd"));
    // An empty text, as oCurDate is after Clear, ends here with the controls unchanged.
    if (!d.isValid())
        return;
    stCalendar1->setCMonth(int16_t(d.month()));
    stCalendar1->setCYear(int16_t(d.year()));
    // The year goes before the month because cboMonth_Click checks the month against the year
    // list. With today in March 2024 and the list still at 2024, the December of 2007 would be
    // refused; with 2007 already selected it passes.
    cboYear->setCurrentIndex(today().year() - d.year());
    cboYear_Click();
    cboMonth->setCurrentIndex(d.month() - 1);
    cboMonth_Click();
    // The day comes last: a month change puts a day above 28 back to 1, and setCDay ignores a day
    // past the end of the month shown, such as 31 in June.
    stCalendar1->setCDay(int16_t(d.day()));
    // setCDay sends Change before it stores the new day, so the button check made at that moment
    // still used the old one.
    UpdateButtons();
}

void frmVremeviProzorec::cboMonth_Click()
{
    const int index = cboMonth->currentIndex();
    if (index < 0)
        return;
    if (AsOfRules::monthAfterToday(cboYear->currentText().toInt(), index + 1, today())) {
        // An example with today in March 2024 and January accepted last: May 2024 is refused, the
        // list returns to index 0 and the call repeats with it. The repeat ends because iLastMonth
        // fits the selected year: accepted months are stored there, and cboYear_Click moves it to
        // this month when a new year would make it too late.
        cboMonth->setCurrentIndex(iLastMonth);
        cboMonth_Click();
        return;
    }
    stCalendar1->setCMonth(int16_t(index + 1));
    UpdateButtons();
    iLastMonth = index;
}

void frmVremeviProzorec::cboYear_Click()
{
    const QDate t = today();
    // With no year selected, this year counts.
    const int year = cboYear->currentIndex() >= 0 ? cboYear->currentText().toInt() : t.year();
    if (AsOfRules::monthAfterToday(year, cboMonth->currentIndex() + 1, t)) {
        // Going from October 2007 to 2024 while today is in March 2024 would give a month still to
        // come, so the list jumps to March. The month handler also rechecks the buttons, which is
        // why this branch can return without doing so.
        cboMonth->setCurrentIndex(t.month() - 1);
        cboMonth_Click();
        iLastMonth = t.month() - 1;
        stCalendar1->setCMonth(int16_t(t.month()));
        stCalendar1->setCYear(int16_t(t.year()));
        return;
    }
    stCalendar1->setCYear(int16_t(year));
    UpdateButtons();
}

void frmVremeviProzorec::UpdateButtons()
{
    // Year and month are read from the lists but the day from the calendar, so the list handlers
    // hand their value to the calendar before they call this.
    cmdOK->setEnabled(AsOfRules::okEnabled(cboYear->currentText().toInt(), cboMonth->currentIndex() + 1,
                                           stCalendar1->cDay(), today()));
    // Whenever a date is in force it can be cleared.
    const ProgramState &ps = ProgramState::instance();
    // Without a date in force Clear is still enabled while the remembered date differs from
    // realDate, as the empty text does right after a Clear.
    cmdClear->setEnabled(oCurDate != ps.realDate || ps.bIsSetDate);
}

void frmVremeviProzorec::cmdOK_Click()
{
    if (!cmdOK->isEnabled())
        return;
    BusyPointer busy;
    const QDate d(stCalendar1->cYear(), stCalendar1->cMonth(), stCalendar1->cDay());
    // A date that is not accepted leaves the dialog open and the remembered date as it was.
    if (!ProgramState::instance().setAsOfDate(d))
        return;
    oCurDate = CalendarDateText();
    UpdateButtons();
    hide();
}

void frmVremeviProzorec::cmdClear_Click()
{
    BusyPointer busy;
    ProgramState::instance().clearAsOfDate();
    oCurDate.clear();
    const QDate t = today();
    SetCalendarDate(AsOfRules::dateText(t.year(), t.month(), t.day()));
    UpdateButtons();
    hide();
}

void frmVremeviProzorec::cmdCancel_Click()
{
    BusyPointer busy;
    // The controls are put back before hiding, because the next opening shows them as they were
    // left.
    SetCalendarDate(oCurDate);
    UpdateButtons();
    hide();
}
