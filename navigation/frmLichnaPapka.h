#pragma once

// frmLichnaPapka: the personal folder window. A floating tool window with the tree of
// the user's folders on the left and the documents filed in the selected folder on the
// right; it creates, renames, moves and deletes folders, files, moves and removes
// documents, and opens them. The window exists once; it unloads itself when another
// window of the program takes the activation, except while one of its own dialogs is up.
// Every change goes through the store (PersonalFolder).

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdint>
#include <functional>

#include "library/PersonalFolder.h"
#include "platform/VForm.h"

class cDB;

// The folder tree: drops of folders (from itself) and documents (from the list) land here.
class FolderTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    // source: the dragging control; target: the folder under the pointer (null for none).
    std::function<void(QObject *source, QTreeWidgetItem *target)> onDrop;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

class frmLichnaPapka : public VForm {
    Q_OBJECT
public:
    frmLichnaPapka();
    ~frmLichnaPapka() override;

    // The live window, or null.
    static frmLichnaPapka *instance();
    // The live window, made and loaded (not shown) when there is none.
    static frmLichnaPapka *get();
    // Extras › "Лична папка" and the toolbar's Favorites: shows the window.
    static void showPersonalFolder();
    // Extras › "Въведи случай" (sTags "") and the search results (their keys): makes a
    // case, then shows the window with the case selected and its name open for editing.
    static void addCaseAndShow(const QString &sTags);

    // Makes a case: a new folder under the first root filled with the documents of sTags
    // (keys separated by ","), or with every open document window when sTags is empty.
    // The folder and its documents are written in one transaction: all of it or nothing.
    void AddCase(const QString &sTags);
    // The number of selected rows of a list (the window's own list when none is given).
    int countSelectedItems(const QAbstractItemView *lV = nullptr) const;
    // True when at least one document window is open.
    static bool areod();

    // Controls.
    FolderTreeWidget *tvwCategories = nullptr;
    QLineEdit *txtFolderName = nullptr;
    QLabel *lbl = nullptr;
    QListWidget *ListView1 = nullptr;
    QPushButton *cmd[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};   // new, delete, remove, add, cancel
    QPushButton *cmdOpen = nullptr;

    // The buttons.
    void createFolder();
    void deleteFolder();
    void removeDocuments();
    void addDocuments();
    void openDocuments();
    // Shows the documents of a folder (a folder click).
    void listFolder(QTreeWidgetItem *node);
    // The drop of a dragged folder or of the selected documents onto target.
    void dropOnFolder(QObject *source, QTreeWidgetItem *target);

    // The tree node of a folder id, or null.
    QTreeWidgetItem *nodeOf(int32_t id) const;
    // The selected folder's id, 0 for none.
    int32_t selectedFolderId() const;
    bool isDialogUp() const { return bDialog; }

protected:
    bool onLoad() override;
    void onUnload() override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void setTexts();
    void fillFolderTree();
    void onItemChanged(QTreeWidgetItem *item, int column);
    void onListSelectionChanged();
    void selectAndList(QTreeWidgetItem *node);
    // A tree node for a folder just made under parent.
    QTreeWidgetItem *addFolderNode(QTreeWidgetItem *parent, int32_t id, const QString &name);
    int message(const QString &text, int flags, const QString &title);
    bool isRootNode(const QTreeWidgetItem *node) const;
    QList<FiledDocument> selectedDocuments() const;
    bool isListed(const QString &key) const;
    void nameTooLong();
    // A change the store could not write (a locked or damaged user database): said with its
    // reason, nothing changed.
    void writeFailed();
    // A line break and the Bulgarian reason of the user database's last failure.
    QString failureReason() const;
    cDB *userDb() const;
    cDB *mainDb() const;

    bool bDialog = false;
    bool bDeleting = false;
    bool m_filling = false;
    QString listedFolderKey;
};
