#pragma once

// frmMDIForm: the main window (the MDI frame).
// The main window: the MDI frame with the toolbar, the status bar and the deadline
// button; it holds the info window and the document windows. Its public state is the
// program-wide state of ProgramState, exposed here under the same names.

#include <QLabel>
#include <QMainWindow>
#include <QKeySequence>
#include <QMap>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <QToolBar>

#include <functional>

#include "core/ProgramState.h"
#include "platform/MainWindow.h"
#include "platform/VForm.h"

class ChildWindows;
class cDB;
class QMenu;
class frmDocument;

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
    // The seven menus of the menu bar, in their order.
    QMenu *mnuFile = nullptr;
    QMenu *mnuDocument = nullptr;
    QMenu *mnuLinks = nullptr;
    QMenu *mnuExtras = nullptr;
    QMenu *mnuWindows = nullptr;
    QMenu *mnuPreferences = nullptr;
    QMenu *mnuHelp = nullptr;
    // The item of a menu by its index (separators are items too); null for none.
    QAction *menuItem(Menu menu, int index) const;
    // The menu of a menu's items.
    QMenu *menuOf(Menu menu) const;

    // The click handlers of the menus, by item index. The toolbar, the document
    // window and the start page's links call them too. An unknown index of the File
    // and Document menus is reported; the others ignore it.
    void mnuFile_Click(int Index);
    void mnuDocument_Click(int Index);
    void mnuLinks_Click(int Index);
    void mnuExtras_Click(int Index);
    void mnuWindows_Click(int Index);
    void mnuPreferences_Click(int Index);
    void mnuHelp_Click(int Index);
    // Once, at the info window's load: the automatic-update item takes the option
    // AutomaticUpdates (on when its leading number is not 0), and when on, the internet
    // update dialog runs once the start-up has ended.
    void AutomaticInternetUpdates();

    // The toolbar: fifteen buttons and five separators, filled by the load. A button's
    // objectName is its key; its property "picture" the name of the picture it shows.
    void fillToolbar();
    // A click on a button: nothing when its picture is grey, else its key's command.
    void Toolbar1_ButtonClick(QAction *Button);
    // The command of a toolbar key (keys are exact, case included; unknown keys do nothing).
    void runToolbarKey(const QString &key);
    QAction *toolbarButton(const QString &key) const;

    // The window that has the focus: a floating window of the program, or else the
    // MDI area's current child. Null when there is none.
    VForm *activeForm() const;
    // The active window when it is a document window, else null.
    frmDocument *activeDocumentForm() const;

    // Windows menu: the child windows but the info window, arranged.
    void cascadeWindows();
    void tileHorizontally();
    void tileVertically();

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

    // The rules of child windows (platform/ChildWindows), kept here for the main window's callers.
    // Secondary windows of a document: windows of another class whose Tag equals oForm's.
    static bool belongsTo(const VForm *w, const VForm *oForm);
    void killChildrenOf(VForm *oForm);
    void restoreChildrenOf(VForm *oForm);
    void hideChildrenOf(VForm *oForm);
    // Minimises every window but the info window and puts the info window at the back.
    void setMainToBottom(bool bSetToBottom) override;
    // Closes every child window but the info window and the search window, newest
    // first, then switches the case commands; false when one refused to close.
    bool takeOffChildren();

    // What the windows below the shell reach of the main window (MainWindowApi).
    QWidget *widget() override { return this; }
    QMdiArea *area() override { return mdiArea; }
    QPushButton *navigationButton(int index) override;
    VForm *activeDocument() override;
    int docNavigate(const DocumentRequest &request) override;
    void secondaryWindows(VForm *document, Secondary what) override;
    void typeIntoSearch(const QString &typed) override;
    QString searchKeyword() override;
    void clearSearchKeyword() override;
    void showArticleDetails(const QString &sParams, const QString &sTag) override;
    void addCase(const QString &sKeys) override;
    void infoNavigate(const QString &URL, bool &Cancel) override;
    void automaticInternetUpdates() override;
    void runCommand(Menu menu, int index) override;
    void showFindInDocument(HtmlView *view) override;
    // Command enabling. setProfile: the document commands follow bDocument (false
    // while the active child is minimised), the Links commands also need an act
    // version (key "V"). setSluchaj: "Въведи случай" and "Затвори всички" are on when
    // bCase is true or a document window is open.
    void setProfile(bool bDocument);
    void setSluchaj(bool bCase) override;
    // setProfile for the MDI area's current child as it is now.
    void refreshProfile() override;
    void closeSplash() override;
    void exitProgram() override { ExitProgram(); }

    // Fills the MDI area with the info window.
    void sizeInfoWindow();
    // The user font on the main window (its own face, "SAfon"), its menus and the buttons
    // beside the toolbar; the status bar grows or shrinks to its texts.
    void applyUserFont();

    // Closes without asking (File › Exit asks first).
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

private:
    void buildMenus();
    QAction *addItem(Menu menu, int index, const QString &caption, const QKeySequence &shortcut = QKeySequence());
    void fillWindowList();
    void setItemEnabled(Menu menu, int index, bool enabled);
    void setButtonPicture(const QString &key, bool normal);
    void clipboardCommand(int item);
    void arrange(int how);
    void onSubWindowActivated(QMdiSubWindow *sub);
    void childUnloaded();
    void criticalError(const QString &title, const QString &text);
    void onAsOfDateChanged(bool set);
    // The status panels in the status bar's font, bold and underlined while an as-of date
    // is in force; the bar as high as they need.
    void setPanelFonts(bool asOf);
    void fitStatusBar();
    void blink();
    bool Unload();

    bool m_infoSized = false;
    ChildWindows *m_children = nullptr;
    bool m_exitWithoutAsking = false;
    bool m_userClose = false;
    bool m_closed = false;
    bool m_waitingForWork = false;   // the last Unload waits for windows stopping their work
    QString m_startupError;
    QMap<int, QAction *> m_items[7];
    QList<QAction *> m_windowList;
    QAction *m_windowListSeparator = nullptr;
};
