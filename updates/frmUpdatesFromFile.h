#pragma once

// frmUpdatesFromFile: the update from a package file.
// The modal dialog that applies one update package to the main database: from the
// File menu (the user picks a "*.vud" file) or for each package the internet update
// dialog has downloaded. The work runs on its first showing; the package run
// reports the reader's steps and each applied member here.

#include <QPointer>
#include <QString>

#include <memory>

#include "updates/PackageRun.h"
#include "platform/VForm.h"

class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;

class frmUpdatesFromFile : public VForm {
    Q_OBJECT
public:
    explicit frmUpdatesFromFile(QWidget *parent = nullptr);
    ~frmUpdatesFromFile() override;

    // Lets the user choose a package and applies it; unloads the dialog afterwards.
    void ShowMe(QWidget *parent);
    // Applies the package strFile. 0 at once for ""; -1 when the user pressed Stop
    // or Close; otherwise the applied count when every member of the package was
    // committed, and 0 when any was refused or rolled back. With bAutoClose the dialog
    // hides itself after the work and the package file is deleted afterwards.
    // outOfOrder, when given, is set when a member was refused because it does not
    // follow the newest update of the base. Unloads the dialog before it returns.
    int ShowMeEx(QWidget *parent, const QString &strFile, bool bAutoClose, bool *outOfOrder = nullptr);
    // It unloads itself once its package is done with.
    bool goesWhenWorkEnds() const override { return m_inShow; }
    // Applies one unpacked member file in a transaction of its own and deletes it.
    bool ApplyUpdateFile(const QString &strFile);

    QLabel *lblStatus = nullptr;
    QProgressBar *pb = nullptr;
    QLabel *lbUpdates = nullptr;
    QPushButton *cmdStop = nullptr;

protected:
    bool onLoad() override;
    bool onQueryUnload() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate();
    void cmdStop_Click();
    void CloseIfDone();
    void endModalWhenDone();
    void fitStatus();
    PackageRun &run();

    std::unique_ptr<PackageRun> m_Zip;
    QString m_package;
    bool m_autoClose = false;
    bool m_activated = false;
    bool m_working = false;
    bool m_inShow = false;
    QEventLoop *m_modal = nullptr;
};
