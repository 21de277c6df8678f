#pragma once

// What a window below the shell needs of the main window. The main window
// (shell/frmMDIForm) implements this once and registers itself at its load; a
// subsystem reaches the main window only through MainWindow::get(), never through
// a shell header. Every member may be called while no main window exists: get()
// then returns null, and callers do nothing.

#include <QString>

#include <cstdint>

class HtmlView;
class QMdiArea;
class QPushButton;
class QWidget;
class VForm;

class MainWindowApi {
public:
    virtual ~MainWindowApi() = default;

    // The main window itself (the owner of floating windows) and its MDI area.
    virtual QWidget *widget() = 0;
    virtual QMdiArea *area() = 0;

    // Status bar panels, numbered 1 and 2.
    virtual QString panelText(int panel) const = 0;
    virtual void setPanelText(int panel, const QString &text) = 0;

    // The four paging buttons of the toolbar (0 first, 1 previous, 2 next, 3 last); null when absent.
    virtual QPushButton *navigationButton(int index) = 0;

    // The active document window (class "frmDocument"), or null when none is active or it is minimised.
    virtual VForm *activeDocument() = 0;

    // Opens or focuses the window of a document (the document opener): 1 on success.
    virtual int docNavigate(int32_t lid, const QString &sTag, const QString &sType, const QString &hash,
                            const QString &sKeyword) = 0;

    // A command of one of the main window's menus by index, as the menu item does it
    // (the indices of the menus' items; a stale index does nothing).
    enum class Menu { File, Document, Links, Extras, Windows, Preferences, Help };
    virtual void runCommand(Menu menu, int index) = 0;

    // The find-in-page window on a page (Ctrl+F in a browser pane).
    virtual void showFindInDocument(HtmlView *view) = 0;

    // Command enabling: a document window is (not) active; a case is (not) open.
    virtual void setProfile(bool bDocument) = 0;
    virtual void setSluchaj(bool bCase) = 0;

    // Puts every window but the info window away (minimised in the area, hidden when it is a
    // window of its own) and puts the info window at the back.
    virtual void setMainToBottom(bool bSetToBottom) = 0;

    // The splash screen goes (the info window's load, once its first page is in).
    virtual void closeSplash() = 0;
    // Ends the program without asking (File › Exit asks first, through runCommand).
    virtual void exitProgram() = 0;
};

namespace MainWindow {

// The registered main window, or null.
MainWindowApi *get();
// Set once by the main window at its load; null when it goes.
void set(MainWindowApi *window);

} // namespace MainWindow
