#pragma once

// frmToPrepratki ("references to"): what refers to one act, the referring acts and the
// other referring documents in two lists of 20 a page; an act opens into its versions
// that hold a referring element, a version into those elements. A secondary window of
// the document window it was opened for.
//
// Opened by LinksCommands::openReferencesTo: dvi set, then Tag, load(), showForm().
// Its place and size are kept under ToPrepratki_WidTH/HEIGHT/TOP/LEFT (twips); a stored
// value that does not fit gives the design size. It hides when it loses the activation or
// opens an entry, and unloads on Esc or Изход.

#include <QString>

#include <cstdint>

#include "references/ReferenceWindow.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmToPrepratki : public ReferenceWindow {
    Q_OBJECT
public:
    explicit frmToPrepratki(QWidget *parent = nullptr);

    // The version shown by the document window; set before load().
    int32_t dvi = 0;
    // Its act (the referenced title of both lists) and the act's title, set at load.
    int32_t dti = 0;
    QString sDocTitle;

    QLabel *lblFromLaw = nullptr;
    QTreeWidget *tvwLawPrepratki = nullptr;
    QPushButton *cmdLawLeft = nullptr;
    QPushButton *cmdLawOpen = nullptr;
    QPushButton *cmdLawRight = nullptr;
    QLabel *lblFromDoc = nullptr;
    QTreeWidget *tvwDocPrepratki = nullptr;
    QPushButton *cmdDocLeft = nullptr;
    QPushButton *cmdDocOpen = nullptr;
    QPushButton *cmdDocRight = nullptr;
    QPushButton *cmdExit = nullptr;

    // 0 both lists, 1 the acts, 2 the documents, each at its page offset.
    void FillTrees(int which);
    // Opens an entry of either list; false when nothing was opened.
    bool OpenNode(QTreeWidgetItem *item);
    int lawOffset() const { return m_lawOffset; }
    int docOffset() const { return m_docOffset; }

protected:
    bool onLoad() override;
    void onUnload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void page(int which, int step);
    void expand(QTreeWidgetItem *item);

    int m_lawOffset = 0;
    int m_docOffset = 0;
};
