#include "frmVremeviProzorec.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Clock.h"
#include "ProgramState.h"
#include "clsFontDialog.h"
#include "clsOptions.h"

frmVremeviProzorec::frmVremeviProzorec() : VForm(QStringLiteral("frmVremeviProzorec"), VForm::Floating)
{
    auto *v = new QVBoxLayout(this);
    lblDescr = new QLabel(this);
    lblDescr->setObjectName(QStringLiteral("lblDescr"));
    lblDescr->setWordWrap(true);
    v->addWidget(lblDescr);
    calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("stCalendar"));
    calendar->setLocale(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(true);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    v->addWidget(calendar);
    auto *row = new QHBoxLayout;
    cmdClear = new QPushButton(this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    row->addStretch(1);
    row->addWidget(cmdClear);
    row->addWidget(cmdOK);
    v->addLayout(row);
    connect(cmdOK, &QPushButton::clicked, this, &frmVremeviProzorec::cmdOK_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmVremeviProzorec::cmdClear_Click);
    connect(calendar, &QCalendarWidget::activated, this, &frmVremeviProzorec::cmdOK_Click);
}

bool frmVremeviProzorec::onLoad()
{
    clsOptions &o = ModStaticOptions::GetOptions();
    oFontDlg().SetToForm(this);
    setWindowTitle(o.DBProperty(QStringLiteral("TXT_KAKEBILO_TITLE")));
    lblDescr->setText(o.DBProperty(QStringLiteral("TXT_KAKEBILO_DESCR")));
    lblDescr->setToolTip(o.DBProperty(QStringLiteral("TXT_KAKEBILO_TOOTIPTO")));
    cmdOK->setText(o.DBProperty(QStringLiteral("TXT_OK")));
    cmdClear->setText(o.DBProperty(QStringLiteral("TXT_KAKEBILO_CLEAR")));
    return true;
}

void frmVremeviProzorec::showEvent(QShowEvent *event)
{
    const ProgramState &ps = ProgramState::instance();
    calendar->setMaximumDate(Clock::today());
    calendar->setMinimumDate(QDate(1990, 1, 1));
    // The day in force: the as-of date while one is set, else today.
    QDate d = QDate::fromString(ps.todDate, QStringLiteral("yyyy-MM-dd"));
    if (!ps.bIsSetDate || !d.isValid())
        d = QDate(ps.year, ps.month, ps.day);
    if (!d.isValid())
        d = Clock::today();
    calendar->setSelectedDate(d);
    VForm::showEvent(event);
}

void frmVremeviProzorec::cmdOK_Click()
{
    ProgramState::instance().setAsOfDate(calendar->selectedDate());
    hide();
}

void frmVremeviProzorec::cmdClear_Click()
{
    ProgramState::instance().clearAsOfDate();
    hide();
}
