#pragma once

// frmDVView: the State Gazette ("Държавен вестник") browser. A year, then an issue of
// that year, and the page lists the acts that have a version promulgated on the
// issue's date, each a link that opens the act. One window, inside the main window.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "platform/VForm.h"

class cDB;
class HtmlView;
class WBCustomizer;

class frmDVView : public VForm {
    Q_OBJECT
public:
    explicit frmDVView(cDB &db);
    ~frmDVView() override;

    // Shows the one window (loading it first when needed) and gives it the focus.
    static frmDVView *ShowMe(cDB &db);

    QGroupBox *fmYear = nullptr;
    QComboBox *cboYear = nullptr;
    QGroupBox *fmDV = nullptr;
    QComboBox *cboDV = nullptr;   // item data: the issue date as YYYYMMDD
    QLabel *lblOfic = nullptr;
    QLabel *lblNeof = nullptr;
    HtmlView *wbOfic = nullptr;   // the official part: the acts of the chosen issue
    HtmlView *wbNeof = nullptr;   // the unofficial part: the empty page

    // Lays the controls out now (their layout does it at every resize).
    void ArrangeControls();
    void FillYears();
    void FillIssues();
    void ShowIssue();
    void FindInPage();
    void cboYear_Click();
    void cboDV_Click();
    void wbCustOfic_OnAcceleratorDown(int nKeyCode, int nVirtExtKey, bool &bCancel);
    void wbCustNeof_OnAcceleratorDown(int nKeyCode, int nVirtExtKey, bool &bCancel);

    // The body of the empty page with the user's font, appended to every issue page.
    QString pageTemplate() const { return m_template; }

protected:
    bool onLoad() override;
    void onUnload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void setTexts();
    void readTemplate();

    cDB &m_db;
    WBCustomizer *wbCustOfic = nullptr;
    WBCustomizer *wbCustNeof = nullptr;
    QString m_template;
    bool m_yearChange = false;
    int m_yearPos = 0;
    int m_issuePos = 0;
};
