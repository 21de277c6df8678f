#pragma once

// frmUpdatesFromInet: the update over the internet.
// The internet update dialog ("Актуализация на базата данни"), so far only its
// window: the status line, the list of updates and its two buttons. The talk with
// the update server is not built yet; the cancel button closes the dialog.

#include "VForm.h"

class QLabel;
class QPushButton;
class QTreeWidget;

class frmUpdatesFromInet : public VForm {
    Q_OBJECT
public:
    explicit frmUpdatesFromInet(QWidget *parent = nullptr);

    // Shows the dialog modally over owner and returns when it closes or hides.
    // The caller unloads it afterwards.
    void ShowDialog(QWidget *owner);

    QLabel *lblStatus = nullptr;
    QTreeWidget *lvUpdates = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool onLoad() override;
    bool onQueryUnload() override;

private:
    bool m_modal = false;
};
