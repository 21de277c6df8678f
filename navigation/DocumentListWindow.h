#pragma once

// The window of a dated list of documents (the new documents, the opened documents): a
// two-level tree of groups and entries with "Отвори" and "Отказ". It fills itself when it
// loads, opens the chosen entry through the document opener and unloads; it also
// unloads when another window of the program takes the activation.

#include <QPushButton>
#include <QTreeWidget>

#include "navigation/DocumentLists.h"
#include "platform/VForm.h"

class DocumentListWindow : public VForm {
    Q_OBJECT
public:
    DocumentListWindow(const QString &className, const QString &caption);

    QTreeWidget *TreeView1 = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *Command1 = nullptr;

    // Fills the tree again.
    void fill();
    // Opens the selected entry and unloads; nothing without one.
    void cmdOpen_Click();
    bool isEmptyList() const { return bEmpty; }

protected:
    // The groups to show; ok false when they could not be read.
    virtual QList<ListGroup> readGroups(bool &ok) = 0;
    virtual QString emptyText() const = 0;
    // Before the groups are read (the history prunes itself here).
    virtual void beforeFill() {}

    bool onLoad() override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateOpen();
    bool bEmpty = false;
};
