#pragma once

// frmCalendar: the calendar of legal deadlines, a child window of the main window. Four
// tabs choose the kind of deadline, a month list, a year list and the month control
// the period; the page lists the deadlines of the month (of the year for the second
// kind), up to the as-of date while one is set. Days that hold a deadline are marked.

#include <QComboBox>
#include <QTabBar>

#include "platform/VForm.h"
#include "dates/stCalendar.h"

class cDB;
class HtmlView;
class WBCustomizer;

class frmCalendar : public VForm {
    Q_OBJECT
public:
    explicit frmCalendar(cDB &db);
    ~frmCalendar() override;

    // Shows the one window (loading it on first use), restored and focused.
    static frmCalendar *ShowMe(cDB &db);

    QComboBox *cboMonth = nullptr;
    QComboBox *cboYear = nullptr;
    stCalendar *stCalendar1 = nullptr;
    QTabBar *TabStrip1 = nullptr;      // tabs "k1" to "k4"
    HtmlView *WebBrowser1 = nullptr;

    // The key of the selected tab ("k1" to "k4").
    QString tabKey() const;
    // The statement of the page shown last.
    QString lastSql() const { return m_lastSql; }

    void ShowEvents();
    void cboMonth_Click();
    void cboYear_Click();
    void TabStrip1_Click();
    void stCalendar1_Change();
    void FindInPage();

protected:
    bool onLoad() override;
    void onUnload() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void SetTexts();
    void FillLists();
    void placeFromSettings();

    cDB &m_db;
    WBCustomizer *wbCust = nullptr;
    bool bLoading = false;
    bool bInChange = false;
    int16_t iToday = 0;
    QString m_pagePrefix;
    QString m_pageSuffix;
    QString m_lastSql;
};
