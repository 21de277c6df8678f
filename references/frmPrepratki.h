#pragma once

// frmPrepratki ("references"): what one version of an act refers to, the acts with the
// articles it names and the other documents; a secondary window of its document window.
//
// Opened by LinksCommands::openReferencesFrom: dvi set, then Tag, load(), showForm().
// The list is built once at load; the window hides when it loses the activation and after
// every opening (the opener shows it again unchanged) and unloads on Esc or Изход.

#include <QString>

#include <cstdint>

#include "references/ReferenceWindow.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmPrepratki : public ReferenceWindow {
    Q_OBJECT
public:
    explicit frmPrepratki(QWidget *parent = nullptr);

    // The version whose references are listed; set before load().
    int32_t dvi = 0;
    // Its act, set at load.
    int32_t dti = 0;
    // TXT_DVBR and TXT_OT, read at load.
    QString sDV;
    QString sOT;

    QLabel *lbl = nullptr;
    QTreeWidget *tvwPrepratki = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdExit = nullptr;

    // Opens the selected entry (cmdOpen, a double click); false when nothing opened.
    bool OpenNode(QTreeWidgetItem *item);

protected:
    bool onLoad() override;

private:
    void buildControls();
    void SetTexts(const QString &title, const QString &issue, const QString &date);
    void NodeClick(QTreeWidgetItem *item);
};
