#pragma once

// The main window: the MDI frame with the toolbar, the status bar and the deadline
// button; it holds the info window and the document windows. Its public state is the
// program-wide state of ProgramState, exposed here under the same names.

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <QToolBar>

#include <functional>

#include "MainWindow.h"
#include "VForm.h"

class cDB;
class QMenu;

// A status bar panel that reports clicks.
class StatusPanel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class frmMDIForm : public QMainWindow, public MainWindowApi {
    Q_OBJECT
public:
    explicit frmMDIForm(QWidget *parent = nullptr);
    ~frmMDIForm() override;

    // The live main window, or null.
    static frmMDIForm *instance();

    // Program-wide state (the same variables as ProgramState::instance()).
    int &day;
    int &month;
    int &year;
    QString &realDate;
    QString &todDate;
    QString &showDate;
    bool &bIsSetDate;
    QString &sLawDateWhere;
    QString &sDocDateWhere;
    QStringList &aMonths;
    static QString getRightDate(const QString &sDate, const QString &sFormat = QString());

    // Controls.
    QMdiArea *mdiArea = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QAction *toolbarSpacer = nullptr;   // toolbar buttons go before it
    QPushButton *cmdNav[4] = {nullptr, nullptr, nullptr, nullptr};
    QPushButton *cmdEvents = nullptr;
    QTimer *tmrEvents = nullptr;
    QStatusBar *sb = nullptr;
    StatusPanel *panel1 = nullptr;   // "globalstatus"
    StatusPanel *panel2 = nullptr;   // "curstatus"
    QLabel *panel2Picture = nullptr;
    QMenu *mnuFile = nullptr;
    QMenu *mnuHelp = nullptr;

    // The info window (null until it exists).
    QPointer<VForm> frmMain;

    // Start-up: the initialisation (month names, the splash's pause, as-of state
    // cleared) and the load (databases, dates, texts, deadlines, caption, info window).
    // Load returns false when start-up stopped; the message was shown and
    // startupError() holds it.
    void Initialize();
    bool Load();
    QString startupError() const { return m_startupError; }

    bool registerWBC();
    // Status bar texts: panel 2 the program's title text, panel 1 realDate.
    void setMDITexts();
    // Panels are numbered 1 and 2.
    QString panelText(int panel) const override;
    void setPanelText(int panel, const QString &text) override;

    // Secondary windows of a document: windows of another class whose Tag equals oForm's.
    static bool belongsTo(const VForm *w, const VForm *oForm);
    void killChildrenOf(VForm *oForm);
    void restoreChildrenOf(VForm *oForm);
    void hideChildrenOf(VForm *oForm);
    // Minimises every window but the info window and puts the info window at the back.
    void setMainToBottom(bool bSetToBottom) override;
    // Closes every child window but the info window and the search window, newest
    // first; false when one refused to close.
    bool takeOffChildren();

    // What the windows below the shell reach of the main window (MainWindowApi).
    QWidget *widget() override { return this; }
    QMdiArea *area() override { return mdiArea; }
    QPushButton *navigationButton(int index) override;
    VForm *activeDocument() override;
    int docNavigate(int32_t lid, const QString &sTag, const QString &sType, const QString &hash,
                    const QString &sKeyword) override;
    void runCommand(Menu menu, int index) override;
    void showFindInDocument(HtmlView *view) override;
    // Opens the find-in-page window on a page; set by the program at start-up.
    static void setFindWindow(std::function<void(HtmlView *)> open);
    void setProfile(bool bDocument) override;
    void setSluchaj(bool bCase) override;
    void closeSplash() override;
    void exitProgram() override { ExitProgram(); }

    // Fills the MDI area with the info window.
    void sizeInfoWindow();

    // File › Exit: closes without asking.
    void ExitProgram();
    // The user's own close command (the close box, Alt+F4): asks first.
    void requestUserClose();
    // Help › About.
    void showAbout();
    // The as-of date dialog (status panel 2 while an as-of date is in force).
    void showAsOfDialog();
    // The deadline calendar (the deadline button).
    void showCalendar();

    // Where other windows plug in.
    using FormFactory = std::function<VForm *()>;
    // Makes the info window; without one the main window starts with an empty area.
    static void setInfoWindowFactory(FormFactory factory);
    // Runs during the load, after the status texts (menus, toolbar, command enabling).
    // Returns an id for removeLoadHook.
    static int addLoadHook(std::function<void(frmMDIForm *)> hook);
    static void removeLoadHook(int id);
    // Tells whether deadlines fall due within seven days.
    static void setDeadlineCheck(std::function<bool()> check);

signals:
    // The main window is about to close its windows and end the program.
    void closingDown();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criticalError(const QString &title, const QString &text);
    void onAsOfDateChanged(bool set);
    void blink();
    bool Unload();
    // Puts the info window under the other windows once the event loop runs again.
    void keepInfoAtBottom();

    bool m_infoSized = false;
    bool m_infoAtBottom = false;
    bool m_exitWithoutAsking = false;
    bool m_userClose = false;
    bool m_closed = false;
    QString m_startupError;
};
