#pragma once

// frmDocVersionsComp: the side-by-side comparison of two versions of an act, a child of
// the main window. Two version lists (the older version left, the newer right), Stop, a
// legend, and the page that the VersionComparison engine fills one row at a time.
//
// Opened two ways:
//   - LinksCommands::openComparison (Links menu, toolbar "Compare"): Rdvi = the active
//     act version, Ldvi = 0, Tag = its document key; the left list then holds only the
//     older versions and the page stays empty until one is chosen;
//   - frmDocVersions' Compare: a new window with Rdvi and Ldvi set, no Tag, then
//     cboLeft_Click starts the comparison.
// The walk yields to the event loop after every row; Stop, Esc or closing the window (or
// its document window) end it at the next row. Rows below the view wait in the page's markup
// until they are scrolled to or the page is read. A window closed during a walk is deleted
// only after the walk has stopped.

#include <QString>

#include <cstdint>

#include "platform/VForm.h"

class HtmlView;
class QComboBox;
class QLabel;
class QPushButton;
class WBCustomizer;

class frmDocVersionsComp : public VForm {
    Q_OBJECT
public:
    explicit frmDocVersionsComp(QWidget *parent = nullptr);

    // The newer version (right), the older one to preselect (left, 0 for none); set before load().
    int32_t Rdvi = 0;
    int32_t Ldvi = 0;
    // The act (dt.id), read at load; the Links menu finds an open window of an act by it.
    QString dti;
    // True while a comparison runs.
    bool bInProgress = false;

    QLabel *Label2 = nullptr;
    QComboBox *cboLeft = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cboRight = nullptr;
    QPushButton *cmdStop = nullptr;
    QLabel *lblLegend = nullptr;
    QLabel *lblGreen = nullptr;
    QLabel *lblRed = nullptr;
    HtmlView *oWB = nullptr;

    // Refills both version lists from dti, Rdvi and Ldvi (ends a running comparison first).
    void forceCboReload();
    // Both versions chosen: runs the comparison to its end (or Stop); otherwise empties the page.
    void cboLeft_Click();
    // Another current version: the left list holds the older ones, none chosen; the page empties.
    void cboRight_Click();
    // Stop: the rows so far stay.
    void cmdStop_Click();

    // The number of rows on the page (what the walk has appended).
    int rowCount() const { return m_rows; }

signals:
    // One row is on the page (after it was appended, before the event loop runs).
    void rowAppended(int rows);

protected:
    bool onLoad() override;
    void onUnload() override;

private:
    friend class ComparisonPageSink;
    void buildControls();
    void SetTexts(const QString &title);
    void SetBusy(bool busy, const QString &caption);
    void FillVersionCombo(QComboBox *combo, const QString &dateLimit, int32_t select);
    QString SelectedVersionDate(const QComboBox *combo) const;
    bool CompareVersions();
    void emptyPage();
    void FindInPage();

    bool bLoading = false;
    bool m_walking = false;
    int m_rows = 0;
    WBCustomizer *wbCustomizer = nullptr;
};
