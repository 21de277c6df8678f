#pragma once

// frmDocSelect: the picker of open documents. A small modal dialog listing every open
// document window; the user selects the ones to file in a personal folder. OK keeps
// the selection, Cancel, Esc and the close box give nothing.

#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QString>

#include <functional>

#include "platform/VForm.h"

class cDB;

struct PickedDocument {
    QString key;    // the window's document key ("V"/"D" & id)
    QString text;
    QString tag;    // the document type
    bool selected = false;
};

class frmDocSelect : public VForm {
    Q_OBJECT
public:
    frmDocSelect();

    // The folder the documents go to (shown in the caption); set before load().
    QString sAddTo;
    // A document key whose row starts selected ("" for none).
    QString preSelect;

    QListWidget *ListView1 = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QLabel *Label1 = nullptr;

    // One row per open document window, in the order of the program's windows.
    static QList<PickedDocument> rowsOfOpenDocuments(cDB &mainDb, const QString &preSelect);

    // The rows as they stand (after OK: the selection; after Cancel: none).
    QList<PickedDocument> rows() const;
    // Shows the picker modally and returns the rows selected when it closed with OK.
    QList<PickedDocument> exec();

    // Shows a picker for folder sAddTo and returns what the user chose; tests replace it.
    using PickHook = std::function<QList<PickedDocument>(const QString &sAddTo)>;
    static void setPickHook(PickHook hook);
    static QList<PickedDocument> pick(const QString &sAddTo, const QString &preSelect = QString());

    void OKButton_Click();
    void CancelButton_Click();

protected:
    bool onLoad() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    bool m_done = false;
};
