#pragma once

// frmSearch: the global search window.
// The global search window: one for the whole run. Asked to close, it only hides
// and keeps its query, options, date limits and category ticks, until bGoClose
// allows it to unload. Its search button builds the statement (SearchQuery), runs it
// (SearchRun: the window stays responsive and the button stops a running search) and
// opens a new result list (frmResult) for every search that finds something.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdint>

#include "library/SearchQuery.h"
#include "platform/VForm.h"
#include "dates/frmDateChooser.h"

class frmResult;

class frmSearch : public VForm, public DateLimitTarget {
    Q_OBJECT
public:
    frmSearch();
    ~frmSearch() override;

    // False after the load; true lets the next close unload the window.
    bool bGoClose = false;
    // The single term of the last accepted query ("" for several terms or titles only).
    QString keyword;
    // The date limits as "YYYY-MM-DD"; used only while chkFrom / chkTo are ticked.
    QString sFromDate;
    QString sToDate;
    // The as-of state as the window saw it at its last activation.
    bool bKakEBiloChanged = false;

    QLineEdit *txtSearch = nullptr;
    QPushButton *cmdAND = nullptr;
    QPushButton *cmdOR = nullptr;
    QPushButton *cmdBEZ = nullptr;
    QCheckBox *chkLastVer = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *chkFrom = nullptr;
    QPushButton *cmdFrom = nullptr;
    QCheckBox *chkTitlesOnly = nullptr;
    QLabel *Label3 = nullptr;
    QCheckBox *chkTo = nullptr;
    QPushButton *cmdTo = nullptr;
    QCheckBox *chkCanceled = nullptr;
    QCheckBox *chkActive = nullptr;
    QGroupBox *Frame2 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QPushButton *Command1 = nullptr;
    QProgressBar *progress = nullptr;

    // The one search window, created and loaded at the first call.
    static frmSearch *instance();
    // The search window when it exists; never made by this.
    static frmSearch *existing();
    // Moves this window, when shown, clear of a window of the main window's area that was just
    // opened from it or its result lists (hides it when there is no room: the list's first
    // button brings it back).
    void stepAsideFor(VForm *opened);
    // Shows the window modeless, restored when minimised, with the focus in the query box.
    static void ShowSearch();
    // Typing in another window goes on here: the window comes up with typed added at the end
    // of the query box, and the activation that follows keeps the caret there (however late
    // the window system reports it) instead of selecting the query.
    static void TypeOn(const QString &typed);

    // Fills the category tree from the default category tab.
    void fillTrees();
    // Gives every descendant of node the node's tick.
    void PropagateCheck(QTreeWidgetItem *node);
    // The ids of the ticked leaves; empty with allTicked true when every leaf is ticked.
    QList<int32_t> CollectTickedCategories(bool *allTicked) const;
    // Inserts an operator at the caret unless the caret is at the start or after "]".
    void InsertOperator(SearchQuery::Operator op);

    // The search button (also Enter); while a search runs it stops it.
    void Command1_Click();
    void cmdFrom_Click();
    void cmdTo_Click();
    // The caption colour of a limit's box follows its tick.
    void updateLimitColour(QCheckBox *box);

    bool isSearching() const { return m_searching; }
    bool goesWhenWorkEnds() const override { return m_searching; }
    // Asks a running search to stop.
    void stopSearch() { m_stopRequested = true; }
    // The result list that the last successful search opened (null when none or closed).
    frmResult *lastResult() const;
    // Milliseconds of the last search: the statement, and the rows into the shown list.
    qint64 lastStatementMs = 0;
    qint64 lastFillMs = 0;

    // From the date chooser.
    void setDateLimit(int iStatus, const QString &sDate, const QString &sCaption) override;

protected:
    bool onLoad() override;
    bool onQueryUnload() override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void setTexts();
    void onActivated();
    void onDeactivated();
    void setStatus(const QString &text);
    void finishSearch();
    void openChooser(int status, const QString &date, QPushButton *button);

    QString sSearchStatus;
    QString sOtherStatus;
    bool m_searching = false;
    bool m_stopRequested = false;
    bool m_unloadAfterSearch = false;
    bool m_exitAfterSearch = false;
    bool m_active = false;
    bool m_typedOn = false; // the coming activation follows typing in another window
    QPointer<frmResult> m_lastResult;
};
