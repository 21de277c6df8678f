#pragma once

// frmAbrev: the abbreviation lookup. Typing the beginning of an abbreviation lists the
// acts whose abbreviation begins with it (20 at first, then "още резултати..."); a
// click shows the full title, a double click or Open opens the act. The window closes
// itself when it loses the activation and keeps its place.

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "search/Lookups.h"
#include "platform/VForm.h"

class cDB;

class frmAbrev : public VForm {
    Q_OBJECT
public:
    explicit frmAbrev(cDB &db);

    // Opens the window anew (or brings the open one forward), modeless over the main window.
    static frmAbrev *ShowMe(cDB &db);

    // The typed abbreviation (the edit line of the original combo box).
    QLineEdit *Combo1 = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdCancel = nullptr;
    QGroupBox *Frame1 = nullptr;
    QPlainTextEdit *txtTitle = nullptr;
    QTimer *Timer1 = nullptr;

    // Refills the list for a LIKE pattern.
    void fillCombo(const QString &pattern);
    // The act of the selected row opens (nothing for the "more" row or no selection).
    void openSelected();

    QString limitClause() const { return m_limit; }
    const TypingThrottle &throttle() const { return *m_throttle; }

    // The handlers, as the controls raise them.
    void Combo1_Change();
    void Timer1_Timer();
    void List1_Click();
    void List1_DblClick();

protected:
    bool onLoad() override;
    void onUnload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void setTexts();

    cDB &m_db;
    QString m_limit = QString::fromLatin1(AbrevLookup::kLimit20);
    std::unique_ptr<TypingThrottle> m_throttle;
    bool m_settingText = false;
    bool m_rowJustChanged = false;
};
