#pragma once

// The internet update dialog ("Актуализация на базата данни"): on its first showing
// it asks the update server for the updates after the newest one applied here and
// lists them; its update button downloads them one by one, in list order, into the
// private folder Updates and hands each to the package dialog, which applies it.
//
// The stop flag ends every wait and read at its next turn; closing the dialog while
// it works acts as Stop, and the dialog closes once the work has unwound. A package
// counts as applied only when every member of it was committed.

#include <QPointer>
#include <QString>

#include "updates/UpdateList.h"
#include "platform/VForm.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class UpdateServerClient;

class frmUpdatesFromInet : public VForm {
    Q_OBJECT
public:
    // The picture of a row: waiting, applied, failed.
    enum RowIcon { IconPending = 1, IconApplied = 2, IconFailed = 3 };

    explicit frmUpdatesFromInet(QWidget *parent = nullptr);
    ~frmUpdatesFromInet() override;

    // Shows the dialog modally over owner and returns when it closes or hides.
    // The caller unloads it afterwards.
    void ShowDialog(QWidget *owner);

    // The picture of row (0-based), 0 for no such row.
    int rowIcon(int row) const;
    bool stopFlag() const { return m_stop; }
    bool isWorking() const { return m_working > 0; }
    // Its opener unloads it once the dialog's loop has ended.
    bool goesWhenWorkEnds() const override { return m_working > 0 || m_inPackage || m_modal; }
    // True once the list request has run (whatever its end).
    bool listRequested() const { return m_activated && m_working == 0; }

    QLabel *lblStatus = nullptr;
    QTreeWidget *lvUpdates = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdCancel = nullptr;
    QGroupBox *fraUpdate = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lbUpdates[2] = {nullptr, nullptr};
    QProgressBar *pbUpdates[2] = {nullptr, nullptr};

protected:
    bool onLoad() override;
    bool onQueryUnload() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setRowText(QTreeWidgetItem *row, const QString &text);
    // Marks the row's download failed.
    void failDownload(QTreeWidgetItem *row);
    // Notes the row as the first of this run that could not be fetched.
    void missed(const QTreeWidgetItem *row);
    // True when the download folder has room for a package of bytes; else the row's
    // download fails, the status line says how much is needed and the loop ends.
    bool roomFor(QTreeWidgetItem *row, qint64 bytes);
    void buildControls();
    void SetTexts(int issue);
    void SetStatus(const QString &text);
    // Puts text in the status line, which grows to show all of it.
    void showStatus(const QString &text);
    // Why the last request failed: a refused certificate or redirect, else the text of otherwise.
    QString requestFailure(const char *otherwise) const;
    void SetProgress(int bar, int n);
    void onState(int state);
    void Activate();
    void FillUpdateList(const UpdateList::Parsed &parsed);
    void cmdUpdate_Click();
    void cmdCancel_Click();
    bool DownloadAndApply(QTreeWidgetItem *row);
    QString DownloadToFile(qint64 expected);
    void setRowIcon(QTreeWidgetItem *row, int icon);
    void addNoUpdatesRow();
    void hideSizeColumn();
    void endWork();
    void showProgressPanel(bool show);

    UpdateServerClient *m_client = nullptr;
    bool m_stop = false;
    bool m_activated = false;
    int m_working = 0;
    bool m_inPackage = false;
    bool m_closeWhenDone = false;
    // The transfer states reach the status line only while a request is under way.
    bool m_showStates = false;
    bool m_modal = false;
    QString m_lastUpdateId;
    int m_currentRow = 0;
    qint64 m_totalSize = 0;
    qint64 m_received = 0;
    int m_grownBy = 0;
    QWidget *m_progressPanel = nullptr;
    // The text of the first row of this run that could not be fetched ("" when none).
    QString m_missed;
};
