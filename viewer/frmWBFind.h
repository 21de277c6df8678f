#pragma once

// frmWBFind: find in the page of a browser ("Търсене в текущия документ"), step by step up or
// down, for whole words and with exact letter case. One find window at a time, modal over its
// owner; every window that shows generated HTML opens it through ShowFindInDocument.

#include <QPointer>
#include <QString>

#include "viewer/PageFind.h"
#include "platform/VForm.h"

class HtmlDocument;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmWBFind : public VForm {
    Q_OBJECT
public:
    frmWBFind();

    QLabel *Label1 = nullptr;
    QLineEdit *txtFind = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdCancel = nullptr;
    QGroupBox *fraDirection = nullptr;
    QRadioButton *optDirection[2] = {nullptr, nullptr}; // 0 up, 1 down
    QCheckBox *chkWholeWord = nullptr;
    QCheckBox *chkMatchCase = nullptr;

    // The entry of every caller: the open find window, else a new one, on document, with the
    // word of the last global search (frmSearch.keyword) searched at once. owner: the window
    // the find window stands over. The window, or null when document is null.
    static frmWBFind *ShowFindInDocument(HtmlDocument *document, QWidget *owner);

    // Prepares the window for document and shows it (modal; returns at once). A keyword stands
    // in the box and is searched at once; without one the box offers the last text searched.
    void ShowMe(HtmlDocument *document, QWidget *owner, const QString &keyword);
    // One find step: a hit is selected in the page, a miss shows the end message.
    void cmdFind_Click();

    const PageFind &finder() const { return m_find; }

protected:
    bool onLoad() override;
    void onUnload() override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void SetTexts();
    void txtFind_Change();
    void cmdCancel_Click();

    PageFind m_find;
    QPointer<QWidget> m_owner;
    QMetaObject::Connection m_viewGone;
};
