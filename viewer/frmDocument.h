#pragma once

// frmDocument: the document window.
// The document window: one act version (key "V" & dv.id) or one other document
// (key "D" & dt.id) as HTML, with the structure tree and the versions list of an
// act on its left, a splitter between, and a red marker when the user has a note
// on the document.

#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstdint>

#include "library/DateFilter.h"
#include "platform/SplitterBar.h"
#include "platform/VForm.h"
#include "viewer/DocumentPage.h"

class cDB;
class HtmlView;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QPrinter;
class QTreeWidget;
class QTreeWidgetItem;
class WBCustomizer;

class frmDocument : public VForm, public DocumentPage {
    Q_OBJECT
public:
    explicit frmDocument(QWidget *parent = nullptr);
    ~frmDocument() override;

    // Public variables.
    QString Title;
    QString Abr;
    int16_t dv = 0;
    QString sDate;
    QString sType;
    QString sBody;
    int16_t curComboIndex = 0;
    bool bDontTouchCombo = false;
    int16_t iNotesExist = 0;
    int16_t tid = 0;
    WBCustomizer *wbCustomizer = nullptr;

    // Controls.
    HtmlView *WebBrowser1 = nullptr;
    HtmlView *WebBrowser2 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QComboBox *cboVersion = nullptr;
    SplitterBar *Frame1 = nullptr; // splitter
    QFrame *Frame2 = nullptr; // notes marker
    QLabel *lblHistory = nullptr;

    // Fills the window: id is a version id for type "1", else a document id. False
    // when the document was refused or failed; the window has then closed itself.
    bool BuildDocument2(const QVariant &id, const QString &sType, bool bTextOnly = false);
    bool isBuilding() const { return m_building; }

    // 100 when the user has a non-empty note on (type, id), else 0; shows or hides the
    // marker. An id of 0 or below gives 0 and leaves the marker as it was.
    int16_t checkForNotes(const QString &sType, int32_t lVerid);

    // The structure tree of a version; false when the version has no structure rows.
    bool FillStructureTree(int32_t verid, int16_t tid);
    // Selects the node of a structure id and scrolls the page to it ("top" or "": the start).
    void SelectTreeid(const QString &id);
    // The versions list up to the date key vtd ("-1": no limit); appends the shown
    // version's issue and date to Title.
    void FillVersionCombo(QComboBox *combo, const QString &vtd, int32_t verid);

    QString BuildDocHtml(int32_t id, const QString &sType, bool bTextOnly);
    QString BuildVersionHtml(int32_t verid, bool bTextOnly);

    // The plain copy (no links, no anchors) in WebBrowser2, for saving and export.
    bool QuickBuild() override;

    // What the notes window and save as see of this window.
    VForm *pageForm() override { return this; }
    Identity pageIdentity() const override { return {Tag, sType, Title, sDate, dv}; }
    void notesChanged() override;
    HtmlView *plainCopy() override { return WebBrowser2; }

    void Form_Resize();
    void SetLoadCaption();

    // The commands on the page. The Document menu, the toolbar and the page's popup menu
    // reach them.
    // Find in page on this window (Ctrl+F in the page or on the window's controls).
    Q_INVOKABLE void callLocalFind();
    // Print (the print dialog, then the pages) and print preview, with the title in the header
    // and the program's name and "Страница k от N" in the footer. A document still building
    // cannot be printed (a message says so); a failed print is shown.
    void mnuPrint();
    void mnuPreview();
    // Notes on this document, opened here (the Document menu's notes item calls this; the
    // page's own ways to the notes go through that item, notesCommand).
    void showRemarks();
    // Save as Word, HTML or text.
    void showSaveAs();

    // The popup menu of the page (mnuHTML): 0 copy, 1 save as, 2 page setup (hidden, does
    // nothing), 3 print preview, 4 print, 5 enter a case, 6 notes.
    QMenu *mnuHTML = nullptr;
    void HTMLMenu_Click(int Index);

    // The header and footer codes of a print of this document.
    QString PrintHeaderCodes() const;
    QString PrintFooterCodes() const;
    // Paints the page on printer with this document's header and footer; the number of pages
    // (0 when the printer failed).
    int printTo(QPrinter *printer);
    // True while the page can be printed: built, and not empty.
    bool canPrint() const;
    // The title a save proposes: "<Abr> - DV <issue> ot <date>" for an act version, else Title.
    QString SaveAsTitle() const;

    // Handles a navigation address as the page's link handler does: opens or focuses
    // a document, article details or notes. Returns whether the browser's own
    // navigation is cancelled (everything but a page file of the HTML folder).
    bool followLink(const QString &URL);

    // Splitter limits in pixels (1000 and 5000 twips).
    static constexpr int kSplitterMin = 66;
    static constexpr int kSplitterMax = 333;

signals:
    // A build ended (ok false: the window closes).
    void buildFinished(bool ok);
    // The start of a long act is on the page while the rest is built.
    void partialShown();

protected:
    bool onLoad() override;
    void onUnload() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void WebBrowser1_BeforeNavigate2(const QString &URL, bool &Cancel);
    void WebBrowser2_BeforeNavigate2(const QString &URL, bool &Cancel);
    void TreeView1_NodeClick(QTreeWidgetItem *node);
    void cboVersion_Click(int index);
    void Frame2_Click();
    void subWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    void activationChanged();
    void buildPopupMenu();
    void wbCustomizer_OnContextMenu(bool &bCancel);
    void wbCustomizer_OnAcceleratorDown(int nKeyCode, int nVirtExtKey, bool &bCancel);
    // A key on the page, the tree or the versions list: true when it went to find or to the
    // global search, false when the control keeps it.
    bool routeKey(QKeyEvent *event);
    // The notes of this document through the main window's Document menu (item 9), or here
    // when there is no main window.
    void notesCommand();

    bool loadTemplate(HtmlView *view, bool &completeFlag);
    bool failBuild();
    bool alive() const;
    DateFilter dateFilter() const;
    void setTreeVisible(bool visible);
    // Widens the tree's pane to the heading and the entries of the versions list in their font.
    void fitTreeWidth();
    void placeSplitter(int left);

    bool m_building = false;
    bool m_built = false;
    bool m_gone = false;
    bool m_page1Complete = false;
    bool m_page2Complete = false;
    bool m_minimising = false;
    bool m_treeKey = false;
    bool m_active = false;
    bool m_subConnected = false;
    int m_treeWidth = 167;
};
