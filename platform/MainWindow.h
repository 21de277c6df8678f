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

// A request to open a document: which one, where on its page, and a word to select there.
// The window that shows it has the key DocumentKey::Make(type, id).
struct DocumentRequest {
    // dv.id for a version of an act, dt.id for another document, bf.id for a stored form.
    int32_t id = 0;
    // dt.tp: "1" a version of an act, "7" a stored PDF form, anything else a document.
    QString type;
    // The structure id to show; "top" (or "") is the start of the page.
    QString anchor = QStringLiteral("top");
    // A word found on the page once it is open; "" for none.
    QString keyword;

    bool operator==(const DocumentRequest &o) const
    {
        return id == o.id && type == o.type && anchor == o.anchor && keyword == o.keyword;
    }
};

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

    // The document opener (navigation/DocumentOpener): brings forward the window of the
    // document or makes it, or hands a stored form to the PDF reader. 1 when a window was
    // found or made, the form was handed on or its warning declined; 0 when a stored form
    // could not be opened (a message was shown).
    virtual int docNavigate(const DocumentRequest &request) = 0;

    // The secondary windows of a document window (its versions, references, comparison,
    // article details, notes: windows of another class with its Tag) follow it.
    enum class Secondary { Close, Hide, Restore };
    virtual void secondaryWindows(VForm *document, Secondary what) = 0;

    // A command of one of the main window's menus by index, as the menu item does it
    // (the indices of the menus' items; a stale index does nothing).
    enum class Menu { File, Document, Links, Extras, Windows, Preferences, Help };
    virtual void runCommand(Menu menu, int index) = 0;

    // The find-in-page window on a page (Ctrl+F in a browser pane).
    virtual void showFindInDocument(HtmlView *view) = 0;

    // Command enabling: the document commands follow the MDI area's current child as it is
    // now (a document window became active, inactive, minimised or restored); the case
    // commands follow whether a case can be entered (bCase) or a document window is open.
    virtual void refreshProfile() = 0;
    virtual void setSluchaj(bool bCase) = 0;

    // Puts every window but the info window away (minimised in the area, hidden when it is a
    // window of its own) and puts the info window at the back.
    virtual void setMainToBottom(bool bSetToBottom) = 0;

    // The global search: a character typed in another window goes on at the end of its
    // query, and the search window comes forward.
    virtual void typeIntoSearch(const QString &typed) = 0;
    // The word of the last one-word search, which find in page looks for first; "" when none.
    virtual QString searchKeyword() = 0;
    virtual void clearSearchKeyword() = 0;

    // The details of an article of a page (a "chlendts=" link: sParams is its parameter
    // text) as a secondary window of the document window with the key sTag.
    virtual void showArticleDetails(const QString &sParams, const QString &sTag) = 0;

    // A new case of the personal folder holding the documents of the keys ("V12,D7"),
    // shown in the personal folder.
    virtual void addCase(const QString &sKeys) = 0;

    // A navigation of a browser that shows the info window's kind of pages (the State
    // Gazette's), handled as the info window's own: Cancel is false only for a page file.
    virtual void infoNavigate(const QString &URL, bool &Cancel) = 0;

    // The automatic update at start-up: the internet update when the option is on (the
    // info window's load, at its end).
    virtual void automaticInternetUpdates() = 0;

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
