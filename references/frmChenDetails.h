#pragma once

// frmChenDetails ("article details"; chlen is an article): the history of one article
// across the act's versions, the text of the chosen one, and what refers to the article
// (acts and other documents, 20 a page). Opened by the document window's article arrow
// ("?chlendts=designation|element id|act id"): a new window for every click, sParams set,
// then Tag, load(), showForm(). It unloads when it loses the activation or opens an entry,
// on Esc and Изход.

#include <QString>

#include <cstdint>

#include "references/ReferenceWindow.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmChenDetails : public ReferenceWindow {
    Q_OBJECT
public:
    explicit frmChenDetails(QWidget *parent = nullptr);

    // "designation|element id|document id", set before load().
    QString sParams;

    // Read from sParams at load ("" and 0 when it does not parse).
    QString designation() const { return m_designation; }
    int32_t elementId() const { return m_elementId; }
    int32_t documentId() const { return m_documentId; }
    int pageOffset() const { return m_offset; }

    QLabel *Label2 = nullptr;
    QComboBox *cboHistory = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QLabel *Label1 = nullptr;
    QTreeWidget *tvwPrepratki = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdLeft = nullptr;
    QPushButton *cmdRight = nullptr;
    QPushButton *cmdExit = nullptr;

    // Opens an entry (cmdOpen, a double click); false when nothing was opened.
    bool OpenNode(QTreeWidgetItem *item);
    // The previous (-1) or next (1) page of the references.
    void page(int step);

protected:
    bool onLoad() override;

private:
    void buildControls();
    void FillHistory();
    void FillTree();
    void ShowArticleText(int32_t elementId);
    void expand(QTreeWidgetItem *item);

    QString m_designation;
    int32_t m_elementId = 0;
    int32_t m_documentId = 0;
    bool m_valid = false;
    int m_table = 0;
    QString m_title;
    int m_offset = 0;
    bool m_lawsExpanded = true;
    bool m_otherExpanded = true;
};
