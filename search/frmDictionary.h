#pragma once

// frmDictionary: the dictionary of terms. One list of terms, one of the acts that
// define them; a choice in one narrows the other, and the definition of the chosen
// pair shows below. One window for the whole run; Esc hides it, losing the
// activation closes it.

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "platform/VForm.h"

class cDB;

class frmDictionary : public VForm {
    Q_OBJECT
public:
    explicit frmDictionary(cDB &db);

    // Shows the one window (loading it first when needed) and gives it the focus.
    static frmDictionary *ShowMe(cDB &db);

    QComboBox *cboName = nullptr;   // the terms; Tag "wd"
    QLabel *Label2 = nullptr;
    QComboBox *cboLaw = nullptr;    // the acts; Tag "dt"
    QPlainTextEdit *Text1 = nullptr;

    // True while a list is refilled: the lists' clicks then only show the definition.
    bool bFilling = false;
    // True when the last lookup found a definition.
    bool bmatch = false;

    void FillList(QComboBox *list, const QString &termFilter, const QString &actFilter, const QString &textToSelect);
    void ShowDefinition();
    // The Click of either list (a choice by the user or by a refill).
    void cboName_Click();
    void cboLaw_Click();

    QString placeholder() const;

protected:
    bool onLoad() override;
    void onUnload() override;

private:
    void buildControls();
    void listClick(QComboBox *list, QComboBox *other);

    cDB &m_db;
};
