/*
 * Shows one document or act version in a window of its own: page, structure tree, versions list
 * and notes mark. BuildDocument2 drives the work in a fixed order, from the plan through the
 * template page to the content, and the Tag it sets is the key by which other code finds the
 * window and from which the id is read back. Links on the page are cancelled as navigations and
 * carried out later as commands, mostly through the main window. Because events are processed
 * during long steps, the window can close in the middle of a method, so code checks a QPointer and
 * alive() before touching members again. A second, hidden browser holds the plain copy.
 */
#include "viewer/frmDocument.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QThread>
#include <QTreeWidget>
#include <QUrl>

#include "core/Clock.h"
#include "core/Decl.h"
#include "library/DocLookups.h"
#include "viewer/DocumentHtml.h"
#include "viewer/DocumentPlan.h"
#include "viewer/HtmlRules.h"
#include "platform/HtmlView.h"
#include "viewer/InternalLink.h"
#include "library/DocumentKey.h"
#include "platform/MainWindow.h"
#include "platform/PagePainter.h"
#include "core/ProgramState.h"
#include "core/SettingKeys.h"
#include "viewer/StructureTree.h"
#include "platform/Twips.h"
#include "viewer/VersionList.h"
#include "platform/WBCustomizer.h"
#include "platform/clsFontDialog.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "viewer/frmRemarks.h"
#include "viewer/frmSaveAs.h"
#include "viewer/frmWBFind.h"
#include "core/mdCrypting.h"
#include "platform/modMsgBox.h"

namespace {


// The page used when "HTML/template.htm" cannot be read: the classes the builders use.
const char *const kFallbackTemplate =
    "<html><head><style>"
    "body { font-family: '[myfont]'; font-size: 10pt; }"
    "P.dt { text-align: center; font-weight: bold; font-size: 12pt; }"
    "P.t { text-align: center; font-weight: bold; }"
    "P.c { text-align: justify; }"
    ".hs { font-style: italic; }"
    "</style></head><body></body></html>";

// Shows the wait cursor for the life of the object. Qt keeps override cursors on a stack, so m_on
// makes sure an early restore() and the destructor together take off only one.
class CursorGuard {
public:
    CursorGuard() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorGuard() { restore(); }
    void restore()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

} // namespace

frmDocument::frmDocument(QWidget *parent) : VForm(QStringLiteral("frmDocument"), VForm::MdiChild, parent)
{
    resize(Twips::toPixels(11400), Twips::toPixels(10215));
    lblHistory = new QLabel(QStringLiteral("История на документа"), this);
    // A narrow pane puts the heading on more lines instead of cutting it.
    lblHistory->setWordWrap(true);
    lblHistory->installEventFilter(this);
    cboVersion = new QComboBox(this);
    cboVersion->setVisible(false);
    cboVersion->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    // Mouse presses arrive at the viewport and key presses at the tree itself, so both carry the
    // filter.
    TreeView1->viewport()->installEventFilter(this);
    WebBrowser1 = new HtmlView(this);
    WebBrowser2 = new HtmlView(this);
    WebBrowser2->setGeometry(Twips::rect(2400, 10080, 135, 135));
    WebBrowser2->setVisible(false);
    Frame1 = new SplitterBar(kSplitterMin, kSplitterMax, this);
    // Stays fixed until a build shows that the document is an act, the only case with a tree to
    // resize.
    Frame1->setDraggable(false);
    Frame2 = new QFrame(this);
    Frame2->setAutoFillBackground(true);
    QPalette pal = Frame2->palette();
    pal.setColor(QPalette::Window, Qt::red);
    Frame2->setPalette(pal);
    Frame2->setCursor(Qt::CrossCursor);
    Frame2->setVisible(false);
    Frame2->installEventFilter(this);

    connect(WebBrowser1, &HtmlView::BeforeNavigate2, this, &frmDocument::WebBrowser1_BeforeNavigate2);
    connect(WebBrowser2, &HtmlView::BeforeNavigate2, this, &frmDocument::WebBrowser2_BeforeNavigate2);
    // loadTemplate waits on these flags; the navigation handlers clear them again.
    connect(WebBrowser1, &HtmlView::DocumentComplete, this, [this] { m_page1Complete = true; });
    connect(WebBrowser2, &HtmlView::DocumentComplete, this, [this] { m_page2Complete = true; });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { TreeView1_NodeClick(item); });
    // activated comes only from a choice by the user, so selecting an entry in code does not open
    // a version.
    connect(cboVersion, qOverload<int>(&QComboBox::activated), this, &frmDocument::cboVersion_Click);
    // Typing on the page, the tree or the versions list goes on in the global search.
    WebBrowser1->installEventFilter(this);
    TreeView1->installEventFilter(this);
    cboVersion->installEventFilter(this);
    buildPopupMenu();
    connect(Frame1, &SplitterBar::dragged, this, &frmDocument::placeSplitter);
    Form_Resize();
}

frmDocument::~frmDocument() = default;

DateFilter frmDocument::dateFilter() const
{
    return DateFilter::current();
}

// --- life ------------------------------------------------------------------

bool frmDocument::onLoad()
{
    dv = 0;
    bDontTouchCombo = false;
    oFontDlg().SetToForm(this);
    SetLoadCaption();
    // The customizer hooks into the first browser only. The accelerators switched off here are
    // keys the browser would otherwise act on by itself.
    wbCustomizer = new WBCustomizer(this);
    wbCustomizer->Attach(WebBrowser1);
    wbCustomizer->SetSwitch(true);
    wbCustomizer->EnableAccelerator(70, 17, true);  // Ctrl+F
    wbCustomizer->EnableAccelerator(78, 17, false); // Ctrl+N
    wbCustomizer->EnableAccelerator(79, 17, false); // Ctrl+O
    wbCustomizer->EnableAccelerator(116, 0, false); // F5
    connect(wbCustomizer, &WBCustomizer::OnContextMenu, this, &frmDocument::wbCustomizer_OnContextMenu);
    connect(wbCustomizer, &WBCustomizer::OnAcceleratorDown, this, &frmDocument::wbCustomizer_OnAcceleratorDown);
    if (QMdiArea *area = VForm::mainArea())
        connect(area, &QMdiArea::subWindowActivated, this, &frmDocument::activationChanged);
    WebBrowser1->Navigate2(Decl::getAppPath(QStringLiteral("HTML/template.htm")));
    return true;
}

void frmDocument::onUnload()
{
    // Set before anything is torn down, so that queued calls and running builds see alive() as
    // false from here on.
    m_gone = true;
    if (wbCustomizer) {
        // The browser is let go first, while both objects still exist.
        wbCustomizer->Attach(nullptr);
        delete wbCustomizer;
        wbCustomizer = nullptr;
    }
    if (MainWindowApi *m = MainWindow::get()) {
        m->secondaryWindows(this, MainWindowApi::Secondary::Close);
        m->setSluchaj(false);
    }
}

bool frmDocument::alive() const
{
    // The window counts as gone from either sign: its own flag from onUnload, or the property kept
    // under the name "vformGone". After events have run, test the QPointer first, because this
    // call itself needs a living object.
    return !m_gone && !property("vformGone").toBool();
}

void frmDocument::SetLoadCaption()
{
    QString text = Texts::Get(SettingKey::TXT_DOCVIEW_LOAD);
    if (text.isEmpty())
        text = QStringLiteral("Зареждане...");
    setWindowTitle(text);
}

void frmDocument::activationChanged()
{
    if (!alive())
        return;
    QMdiArea *area = VForm::mainArea();
    const bool active = area && subWindow() && area->activeSubWindow() == subWindow();
    // The area reports activations of other windows too; only a change of this window's own state
    // goes further.
    if (active == m_active)
        return;
    m_active = active;
    MainWindowApi *m = MainWindow::get();
    if (!m)
        return;
    m->refreshProfile();
    if (active)
        m->setSluchaj(true);
}

// --- building --------------------------------------------------------------

bool frmDocument::loadTemplate(HtmlView *view, bool &completeFlag)
{
    // The whole template with every "[myfont]" made the user font, so that its style
    // rules can name that font; without the file the document still shows, in plain styles.
    const QString path = Decl::getAppPath(QStringLiteral("HTML/template.htm"));
    QString page = QString::fromLatin1(kFallbackTemplate);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        page = QString::fromUtf8(file.readAll());
    page.replace(QStringLiteral("[myfont]"), oFontDlg().FontName(), Qt::CaseInsensitive);
    // Must be cleared before showHtml, which normally completes the page, and so sets the flag,
    // before it returns.
    completeFlag = false;
    QPointer<frmDocument> self(this);
    view->showHtml(page, QUrl::fromLocalFile(path).toString());
    // The browser completes before showHtml returns; the bound only guards a page that never does.
    for (int i = 0; i < 100000 && !completeFlag; ++i) {
        QCoreApplication::processEvents();
        // completeFlag refers to a member of this window, so self has to be tested before the loop
        // condition reads it again.
        if (!self || !alive())
            return false;
    }
    QCoreApplication::processEvents();
    // Reports whether the window is still there, not whether the page completed; a page that never
    // does still lets the build go on.
    return self && alive();
}

// The common end of a failed build. Clearing the Tag takes the window out of searches by key, and
// m_building falls before the signal so that receivers see the build as ended. The window is
// unloaded at the end, so callers return at once with the result.
bool frmDocument::failBuild()
{
    Tag.clear();
    m_building = false;
    hide();
    emit buildFinished(false);
    unload();
    return false;
}

// Builds the window's content from an id and a type. Failures end in failBuild, which signals and
// unloads; if the window is closed on the way, the method just returns false and touches nothing
// more. A second call can arrive while the first still runs, because events are processed between
// the steps.
bool frmDocument::BuildDocument2(const QVariant &id, const QString &sTypeIn, bool bTextOnly)
{
    if (m_building || !alive())
        return false; // one build at a time; the running one goes on
    m_building = true;
    if (!isLoaded())
        load();
    QPointer<frmDocument> self(this);
    CursorGuard cursor;
    cDB *db = ProgramState::mainDb();
    if (!db)
        return failBuild();
    const DateFilter filter = dateFilter();

    // 1-4: what to show: the document, its version, the as-of date, the element table.
    cboVersion->setEnabled(false);
    // The plan settles the document, version, key, title and element table in one go, before the
    // layout changes; without one there is nothing to show.
    const std::optional<DocumentPlan> plan = DocumentPlan::Make(*db, id, sTypeIn, filter);
    if (!plan)
        return failBuild();
    const bool isAct = plan->isAct;
    const int32_t verid = plan->verid;
    const QString docId = plan->docId;
    const int32_t docNumber = plan->docNumber;
    if (isAct) {
        Abr = plan->abr;
        cboVersion->setVisible(true);
    }
    // The key first, so that a second request for this document finds this window.
    Tag = plan->key;

    // 5-6: layout.
    QCoreApplication::processEvents();
    if (!self || !alive())
        return false;
    sType = sTypeIn;
    // Only an act has the tree whose width the splitter sets.
    Frame1->setDraggable(isAct);
    // Other documents give the page the whole width. For an act only the table number is kept
    // here; its tree is shown and filled later, once the template stands.
    if (!isAct) {
        setTreeVisible(false);
        Form_Resize();
    } else {
        tid = plan->tid;
    }

    // 7: the template page.
    QCoreApplication::processEvents();
    if (!self || !alive())
        return false;
    // No failBuild here: false means that the window has gone.
    if (!loadTemplate(WebBrowser1, m_page1Complete))
        return false;

    // 8-11: title, caption, the template's body.
    Title = plan->title;
    // The page takes the title without the repealed mark, which is added to the caption's text
    // only afterwards.
    WebBrowser1->Document()->setTitle(Title);
    if (plan->repealed)
        Title = QStringLiteral("(отменен) ") + Title;
    // The caption still holds the loading text, so a title "A" reads "A Зареждане..." until the
    // build is done.
    setWindowTitle(Title + QLatin1Char(' ') + windowTitle());
    // The template's own body is kept and put behind the content each time the page is set, in
    // partial views as in the final one.
    sBody = WebBrowser1->Document()->bodyInnerHTML();
    sBody.replace(QStringLiteral("[myfont]"), oFontDlg().FontName(), Qt::CaseInsensitive);
    WebBrowser1->Document()->setBodyInnerHTML(sBody);

    // 12: the content.
    DocumentHtmlBuilder builder(*db, filter);
    // Called by the builder during its work: it lets the window react and answers whether the
    // window is still there. It holds the QPointer by value, so it can still be asked after the
    // window has gone.
    builder.yield = [self] {
        QCoreApplication::processEvents();
        return self && self->alive();
    };
    // Shows what is ready so far. The same check as in yield is needed, since the window may have
    // closed since the last answer.
    builder.showPartial = [self](const QString &partial) {
        if (self && self->alive()) {
            self->WebBrowser1->Document()->setBodyInnerHTML(partial + self->sBody);
            emit self->partialShown();
        }
    };
    QString html;
    if (!isAct) {
        html = builder.BuildDocHtml(docNumber, sType, bTextOnly);
        // Checked before the builder's results are stored, because the assignments below write to
        // members.
        if (!self || !alive())
            return false;
        sDate = builder.sDate;
        iNotesExist = checkForNotes(sType, docNumber);
        // Only these documents get their date here; an act's title gets its issue and date from
        // FillVersionCombo.
        Title += QStringLiteral(" от ") + RightDateOfKey(DocLookups::getDocDateByTitleid(*db, docId));
    } else {
        setTreeVisible(true);
        // An act version without structure rows is treated as a failed build, and the content is
        // not even started.
        if (!FillStructureTree(verid, tid))
            return failBuild();
        html = builder.BuildVersionHtml(verid, bTextOnly);
        if (!self || !alive())
            return false;
        dv = builder.dv;
        sDate = builder.sDate;
        iNotesExist = checkForNotes(QStringLiteral("1"), verid);
        // The versions list ends at the filter's date when that can be encoded, otherwise at
        // today's date.
        QString today = filter.todDate;
        if (mdCrypting::EncodeDate(today).isEmpty())
            today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        // Needs the Tag set above to find the act, and extends Title, so it has to run before the
        // final caption is set.
        FillVersionCombo(cboVersion, mdCrypting::EncodeDate(today), verid);
        cboVersion->setEnabled(true);
    }
    // Taken back by hand before the failure and success paths, which signal, unload or take focus
    // and should not do so under a wait cursor.
    cursor.restore();
    if (html.isEmpty())
        return failBuild();

    // 15-20: record, show, caption.
    if (isAct)
        ModStaticOptions::GetOptions().InsertOpenedDocumentInDB(verid, QStringLiteral("1"));
    else
        ModStaticOptions::GetOptions().InsertOpenedDocumentInDB(docNumber, sType);
    // Painting is held back while the body is exchanged, so the half-set page does not flicker.
    WebBrowser1->setUpdatesEnabled(false);
    WebBrowser1->Document()->setBodyInnerHTML(html + sBody);
    WebBrowser1->setUpdatesEnabled(true);
    setWindowTitle(Title);
    if (iNotesExist > 0)
        Form_Resize();
    // Both flags are set before the signal, so a receiver may print at once or start another
    // build.
    m_building = false;
    m_built = true;
    emit buildFinished(true);
    QCoreApplication::processEvents();
    // True even when the window closed during these events: the build itself succeeded and was
    // reported.
    if (!self || !alive())
        return true;
    if (MainWindowApi *m = MainWindow::get()) {
        m->refreshProfile();
        m->setSluchaj(false);
    }
    focusForm();
    // The page takes the keys, so that the reader can page through the text at once.
    WebBrowser1->setFocus(Qt::OtherFocusReason);
    return true;
}

// Builds the markup alone and leaves the page as it is, which is how QuickBuild gets its plain
// copy. The date is taken over only if the window outlived the build. Without a database the
// result is "".
QString frmDocument::BuildDocHtml(int32_t id, const QString &type, bool bTextOnly)
{
    cDB *db = ProgramState::mainDb();
    if (!db)
        return QString();
    DocumentHtmlBuilder builder(*db, dateFilter());
    QPointer<frmDocument> self(this);
    builder.yield = [self] {
        QCoreApplication::processEvents();
        return self && self->alive();
    };
    const QString html = builder.BuildDocHtml(id, type, bTextOnly);
    if (self)
        sDate = builder.sDate;
    return html;
}

// The counterpart for an act version; besides the date it refreshes dv, which SaveAsTitle puts
// into the proposed title.
QString frmDocument::BuildVersionHtml(int32_t verid, bool bTextOnly)
{
    cDB *db = ProgramState::mainDb();
    if (!db)
        return QString();
    DocumentHtmlBuilder builder(*db, dateFilter());
    QPointer<frmDocument> self(this);
    builder.yield = [self] {
        QCoreApplication::processEvents();
        return self && self->alive();
    };
    const QString html = builder.BuildVersionHtml(verid, bTextOnly);
    if (self) {
        dv = builder.dv;
        sDate = builder.sDate;
    }
    return html;
}

// Looks up the user's note for a document and shows or hides the red mark to match. The result is
// 100 or 0, and a note of blanks only counts as none. Without a user database there is no note, so
// the mark is hidden. An id of 0 or less returns at once and leaves the mark alone.
int16_t frmDocument::checkForNotes(const QString &type, int32_t lVerid)
{
    if (lVerid <= 0)
        return 0;
    QString note;
    if (cDB *udb = ProgramState::userDb())
        note = udb->GetSingleValue(QStringLiteral("SELECT nt FROM dn WHERE tp=") + SqlLiteral(type)
                                       + QStringLiteral(" AND dvi=") + QString::number(lVerid),
                                   QString(), false)
                   .toString();
    const bool has = !note.trimmed().isEmpty();
    Frame2->setVisible(has);
    if (has)
        Frame2->raise();
    return has ? 100 : 0;
}

void frmDocument::notesChanged()
{
    bool ok = false;
    // The id comes from the Tag, so a window whose Tag was cleared by a failed build is skipped.
    const int32_t id = DocumentKey::IdOf(Tag).toInt(&ok);
    if (alive() && ok)
        iNotesExist = checkForNotes(sType, id);
}

void frmDocument::Frame2_Click()
{
    // The command can run a window of its own for a while, during which this one may be closed.
    QPointer<frmDocument> self(this);
    notesCommand();
    // The note of this document, read again (the notes window may have changed it).
    if (self)
        notesChanged();
}

// --- tree ------------------------------------------------------------------

bool frmDocument::FillStructureTree(int32_t verid, int16_t t)
{
    // Table number 0 counts as success and leaves the tree as it is; a failed lookup returns false
    // and ends the build.
    if (t == 0)
        return true;
    cDB *db = ProgramState::mainDb();
    if (!db)
        return false;
    TreeView1->clear();
    const QList<StructureNode> nodes = StructureTree::Build(*db, verid, t);
    if (nodes.isEmpty())
        return false; // a version without structure rows
    StructureTree::Fill(TreeView1, nodes);
    return true;
}

// Brings a place of the document into view and, for an id, selects its node in the tree. "345"
// finds the item with key "N345", opens its ancestors and scrolls to the page element named by its
// tag, "345". "top" or "" goes to the element named "top" and leaves the tree alone.
void frmDocument::SelectTreeid(const QString &id)
{
    QPointer<frmDocument> self(this);
    QCoreApplication::processEvents();
    if (!self || !alive())
        return;
    HtmlElement target;
    if (id == QLatin1String("top") || id.isEmpty()) {
        target = WebBrowser1->Document()->elementByName(QStringLiteral("top"));
    } else {
        QTreeWidgetItem *node = StructureTree::FindByKey(TreeView1, QStringLiteral("N") + id);
        if (!node)
            return; // not in the tree: nothing selected, nothing scrolled
        QCoreApplication::processEvents();
        if (!self || !alive())
            return;
        // A current item inside closed branches would not be seen, so the branches above it are
        // opened first.
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        TreeView1->setCurrentItem(node);
        TreeView1->scrollToItem(node);
        target = WebBrowser1->Document()->elementByName(StructureTree::TagOf(node));
    }
    if (!target.isNull()) {
        target.scrollIntoView(true);
        QCoreApplication::processEvents();
    }
}

void frmDocument::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Only the root has no parent. Its key holds a structure id, but its place on the page is
    // named "top", so it takes its own way.
    if (!node->parent()) {
        node->setExpanded(true);
        SelectTreeid(QStringLiteral("top"));
        return;
    }
    if (StructureTree::TagOf(node).isEmpty())
        return;
    // mid(1) drops the leading "N": key "N345" looks for the element "345".
    const HtmlElement e = WebBrowser1->Document()->elementByName(StructureTree::KeyOf(node).mid(1));
    if (!e.isNull())
        e.scrollIntoView(true);
}

// --- versions list ---------------------------------------------------------

void frmDocument::FillVersionCombo(QComboBox *combo, const QString &vtd, int32_t verid)
{
    cDB *db = ProgramState::mainDb();
    if (!combo || !db)
        return;
    // The act is found through the id in the Tag, not through verid, so the Tag must be set before
    // this call.
    const QString actId = DocLookups::GetDocTitidByVerid(*db, DocumentKey::IdOf(Tag));
    const QList<VersionEntry> entries = VersionList::Entries(*db, actId, vtd, dateFilter());
    // The old value is put back at the end instead of false, so a caller that had already locked
    // the list keeps its lock.
    const bool wasTouching = bDontTouchCombo;
    bDontTouchCombo = true;
    combo->setVisible(false);
    combo->clear();
    for (int i = 0; i < entries.size(); ++i) {
        const VersionEntry &e = entries.at(i);
        combo->addItem(e.text, e.id);
        // The shown version is selected and its position kept for cboVersion_Click. Its issue and
        // date are also appended to Title, for example " ДВ. 12 от " and the date, so a second
        // call on the same window would append them again.
        if (e.id == verid) {
            combo->setCurrentIndex(i);
            curComboIndex = static_cast<int16_t>(i);
            Title += QStringLiteral(" ДВ. ") + e.dv + QStringLiteral(" от ") + RightDateOfKey(e.vtd);
        }
    }
    // A combo box makes its first added entry current by itself; for a version that is not listed
    // this would show the wrong one.
    if (VersionList::IndexOf(entries, verid) < 0)
        combo->setCurrentIndex(-1);
    bDontTouchCombo = wasTouching;
    combo->setVisible(sType == QLatin1String("1"));
    if (combo == cboVersion)
        fitTreeWidth();
}

void frmDocument::cboVersion_Click(int index)
{
    bool ok = false;
    const int32_t lid = cboVersion->itemData(index).toInt(&ok);
    // Choosing the version already shown does nothing, and neither does a click that arrives while
    // a choice is being carried out.
    if (!ok || bDontTouchCombo || QString::number(lid) == DocumentKey::IdOf(Tag))
        return;
    bDontTouchCombo = true;
    // The list goes back to this window's own version, because the chosen one is asked for through
    // the main window and this window keeps its document.
    cboVersion->setCurrentIndex(curComboIndex);
    QPointer<frmDocument> self(this);
    if (MainWindowApi *m = MainWindow::get())
        m->docNavigate({lid, QStringLiteral("1"), QStringLiteral("top"), QString()});
    // Opening the other version may have closed this window, so the flag is touched only if it
    // still exists.
    if (self)
        bDontTouchCombo = false;
}

// --- links -----------------------------------------------------------------

void frmDocument::WebBrowser1_BeforeNavigate2(const QString &URL, bool &Cancel)
{
    m_page1Complete = false;
    const InternalLink link = ParseInternalLink(URL);
    if (link.kind == InternalLink::PageFile) {
        // Only page files may really load, and only those the browser class allows. A file URL is
        // turned into a path first, since the check works on paths.
        Cancel = !HtmlView::isAllowedPageFile(QUrl(URL).isLocalFile() ? QUrl(URL).toLocalFile() : URL);
        return;
    }
    // Any other address is a command and not a page, so the browser must not follow it, whether or
    // not it holds a keyword.
    Cancel = true;
    if (link.kind == InternalLink::Ignore)
        return;
    // The work runs once the browser's event has returned.
    QPointer<frmDocument> self(this);
    // The address is captured by value because the reference ends with the event, and the window
    // is checked again since it may close before the queued call runs.
    QMetaObject::invokeMethod(
        this,
        [self, URL] {
            if (self && self->alive())
                self->followLink(URL);
        },
        Qt::QueuedConnection);
}

void frmDocument::WebBrowser2_BeforeNavigate2(const QString &URL, bool &Cancel)
{
    m_page2Complete = false;
    WebBrowser1_BeforeNavigate2(URL, Cancel);
}

// Carries out a link. The result follows the sense of Cancel: true means that the browser must not
// load the address, which leaves false for an allowed page file only.
bool frmDocument::followLink(const QString &URL)
{
    const InternalLink link = ParseInternalLink(URL);
    switch (link.kind) {
    case InternalLink::PageFile:
        return !HtmlView::isAllowedPageFile(QUrl(URL).isLocalFile() ? QUrl(URL).toLocalFile() : URL);
    case InternalLink::Ignore:
        return true;
    case InternalLink::Notes:
        notesCommand();
        return true;
    case InternalLink::ArticleDetails:
        if (MainWindowApi *m = MainWindow::get())
            m->showArticleDetails(link.params, Tag);
        return true;
    case InternalLink::LoadVersion:
    case InternalLink::LoadTitle:
        break;
    }
    // A load link needs a readable id and a non-empty anchor; "?loadver=12tp=1" without "#" opens
    // nothing.
    if (!link.valid || !link.hasAnchor || link.anchor.isEmpty())
        return true;
    cDB *db = ProgramState::mainDb();
    if (!db)
        return true;
    const DateFilter filter = dateFilter();
    int32_t id = link.id;
    const bool isAct = link.type == QLatin1String("1");
    // A title link to an act names the act and not a version, so its id is exchanged for that of
    // the last version under the filter. For other types the id is used as it stands.
    if (link.kind == InternalLink::LoadTitle && isAct) {
        id = DocLookups::GetDocLastVeridByTitid(*db, id, filter);
        if (id <= 0)
            return true;
    }
    // Documents not issued by the filter's date do not open, so a link cannot lead past the as-of
    // date.
    if (!DocLookups::IssuedBy(*db, isAct, id, filter))
        return true;
    // An open window asked for at its start keeps the place it shows.
    if (link.anchor == QLatin1String("top")) {
        // The key is made from the resolved id, so a title link finds the window of the version it
        // leads to.
        if (VForm *open = FormRegistry::findByTag(QStringLiteral("frmDocument"), DocumentKey::Make(link.type, id))) {
            open->focusForm();
            return true;
        }
    }
    MainWindowApi *m = MainWindow::get();
    if (!m)
        return true;
    QPointer<frmDocument> self(this);
    m->docNavigate({id, link.type, link.anchor, QString()});
    // A new window that failed has closed: back to this one.
    if (self && alive() && !FormRegistry::findByTag(QStringLiteral("frmDocument"), DocumentKey::Make(link.type, id)))
        focusForm();
    return true;
}

// --- layout ----------------------------------------------------------------

void frmDocument::setTreeVisible(bool visible)
{
    if (!visible) {
        // Width 0 is the sign for "no tree" that fitTreeWidth and Form_Resize go by. This branch
        // moves nothing itself, so its caller runs Form_Resize; the other one gets there through
        // fitTreeWidth.
        m_treeWidth = 0;
        TreeView1->setVisible(false);
        cboVersion->setVisible(false);
        lblHistory->setVisible(false);
        Frame1->setVisible(false);
    } else {
        // A width already set, by the user or by an earlier fit, is kept.
        if (m_treeWidth == 0)
            m_treeWidth = Twips::toPixels(2505);
        TreeView1->setVisible(true);
        lblHistory->setVisible(true);
        Frame1->setVisible(true);
        fitTreeWidth();
    }
}

void frmDocument::fitTreeWidth()
{
    if (m_treeWidth == 0 || !alive())
        return;
    // Wide enough for the heading on one line and for the longest entry of the versions
    // list, within the splitter's limits; a wider pane stays as it is.
    const int heading = lblHistory->fontMetrics().horizontalAdvance(lblHistory->text()) + Twips::toPixels(210)
                        + 2 * lblHistory->margin();
    const int entries = cboVersion->count() > 0 ? cboVersion->sizeHint().width() : 0;
    // The largest of the three counts, up to the splitter's limit: with a default of 167, a
    // heading of 180 and entries of 210 pixels, needed is 210, or kSplitterMax if that is smaller.
    const int needed = std::min(kSplitterMax, std::max({Twips::toPixels(2505), heading, entries}));
    // The pane only grows here, so a width the user has dragged wider survives a font change or a
    // refill.
    if (m_treeWidth < needed)
        m_treeWidth = needed;
    Form_Resize();
}

void frmDocument::Form_Resize()
{
    const int w = width();
    const int h = height();
    // The heading, the versions list and the tree one under the other, each as high as its
    // font needs (at least its design height).
    const int labelWidth = qMax(0, m_treeWidth - Twips::toPixels(210));
    const int labelHeight = qMax(Twips::toPixels(255), lblHistory->heightForWidth(labelWidth));
    lblHistory->setGeometry(Twips::toPixels(120), Twips::toPixels(30), labelWidth, labelHeight);
    // QRect's bottom() is the last row inside the label, one less than top plus height, hence the
    // 1.
    const int comboTop = lblHistory->geometry().bottom() + 1 + Twips::toPixels(15);
    const int comboHeight = qMax(Twips::toPixels(345), cboVersion->sizeHint().height());
    cboVersion->setGeometry(0, comboTop, m_treeWidth, comboHeight);
    const int top = comboTop + comboHeight + Twips::toPixels(15);
    TreeView1->setGeometry(0, top, m_treeWidth, qMax(0, h - top));
    // Without a tree the splitter takes no width either, so pageLeft is 0 and the page fills the
    // window. With a tree of 200 and a splitter of 4 pixels the page starts at 204.
    const int splitter = m_treeWidth > 0 ? Twips::toPixels(60) : 0;
    const int pageLeft = m_treeWidth + splitter;
    WebBrowser1->setGeometry(pageLeft, 0, qMax(0, w - pageLeft), h);
    Frame1->setGeometry(m_treeWidth, 0, splitter, h);
    Frame2->setGeometry(pageLeft + Twips::toPixels(100), Twips::toPixels(60), Twips::toPixels(100),
                        Twips::toPixels(100));
    // The notes mark lies over the page's corner and must be lifted above it.
    Frame2->raise();
}

void frmDocument::placeSplitter(int left)
{
    // The splitter stands at the tree's right edge, so its left position is the tree's width.
    m_treeWidth = left;
    Form_Resize();
}

void frmDocument::resizeEvent(QResizeEvent *event)
{
    VForm::resizeEvent(event);
    Form_Resize();
    // The MDI frame does not exist yet in the constructor, so the connection waits for the first
    // resize that finds it; the flag keeps later resizes from connecting again.
    if (subWindow() && !m_subConnected) {
        m_subConnected = true;
        connect(subWindow(), &QMdiSubWindow::windowStateChanged, this, &frmDocument::subWindowStateChanged);
    }
}

void frmDocument::subWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    if (!alive())
        return; // the frame goes with the window
    // Only a change of minimised, maximised or normal is a resize; the frame also reports
    // every change of its activation, and restoring focuses this window, which would move
    // the activation between two document windows without end.
    const Qt::WindowStates frameStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if ((oldState & frameStates) == (newState & frameStates))
        return;
    MainWindowApi *m = MainWindow::get();
    if (!(newState & Qt::WindowMinimized)) {
        if (m) {
            // The windows belonging to this document come back with it when it is restored or
            // maximised.
            m->secondaryWindows(this, MainWindowApi::Secondary::Restore);
            m->refreshProfile();
        }
        return;
    }
    // Events run below while the state is still changing, and can bring another report of
    // minimising; the flag lets only the first one through.
    if (m_minimising)
        return;
    m_minimising = true;
    if (m)
        m->secondaryWindows(this, MainWindowApi::Secondary::Hide);
    QPointer<frmDocument> self(this);
    QCoreApplication::processEvents();
    if (self)
        m_minimising = false;
}

bool frmDocument::eventFilter(QObject *watched, QEvent *event)
{
    // Keys first go to routeKey, which may open the find window or pass typing to the global
    // search. What it leaves goes to the control, and for the tree the selection is compared
    // before and after.
    if (event->type() == QEvent::KeyPress && (watched == WebBrowser1 || watched == TreeView1 || watched == cboVersion)) {
        // The event sent again below passes through this filter a second time; false lets it reach
        // the tree instead of looping.
        if (m_treeKey)
            return false;
        if (routeKey(static_cast<QKeyEvent *>(event)))
            return true;
        if (watched == TreeView1) {
            // Moving to another node with the keys is a click on it: the page follows.
            QTreeWidgetItem *before = TreeView1->currentItem();
            m_treeKey = true;
            QCoreApplication::sendEvent(TreeView1, event);
            m_treeKey = false;
            QTreeWidgetItem *after = TreeView1->currentItem();
            // Keys that leave the selection where it was, such as those that open or close a
            // branch, do not move the page.
            if (after && after != before)
                TreeView1_NodeClick(after);
            // The tree has already handled the key, and passing it on would move the selection
            // twice.
            return true;
        }
        return VForm::eventFilter(watched, event);
    }
    if ((watched == lblHistory || watched == cboVersion) && event->type() == QEvent::FontChange) {
        // After the control has taken its new font (the other controls too, when the user font changes).
        QMetaObject::invokeMethod(this, &frmDocument::fitTreeWidth, Qt::QueuedConnection);
        return VForm::eventFilter(watched, event);
    }
    if (watched == Frame2 && event->type() == QEvent::MouseButtonRelease) {
        Frame2_Click();
        return true;
    } else if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A press with any other button than the left one never moves the selection.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return true;
    }
    return VForm::eventFilter(watched, event);
}

// --- plain copy ------------------------------------------------------------

bool frmDocument::QuickBuild()
{
    // Fills the hidden browser with the text-only markup of the same document. It uses the current
    // Title, Tag and sType, so the window must have been built before. False means that the window
    // has gone, the Tag holds no numeric id, or the markup came out empty.
    QPointer<frmDocument> self(this);
    QCoreApplication::processEvents();
    if (!self || !alive())
        return false;
    if (!loadTemplate(WebBrowser2, m_page2Complete))
        return false;
    WebBrowser2->Document()->setTitle(Title);
    bool ok = false;
    const int32_t id = DocumentKey::IdOf(Tag).toInt(&ok);
    if (!ok)
        return false;
    const QString html = sType == QLatin1String("1") ? BuildVersionHtml(id, true) : BuildDocHtml(id, sType, true);
    if (!self || !alive() || html.isEmpty())
        return false;
    WebBrowser2->Document()->setBodyInnerHTML(html);
    return true;
}

// --- commands --------------------------------------------------------------

namespace {

QString text(const char *key)
{
    return Texts::Get(QString::fromLatin1(key));
}

// A text inside header or footer codes: its "&" stays an ampersand.
QString literalCodes(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

} // namespace

void frmDocument::buildPopupMenu()
{
    mnuHTML = new QMenu(this);
    mnuHTML->setObjectName(QStringLiteral("mnuHTML"));
    const char *const captions[] = {"Копирай",   "Запиши като...", "Форматиране на страница", "Предпечатен изглед",
                                    "Печат",     "Въведи случай",  "Бележки"};
    // The position in the list is the number HTMLMenu_Click switches on. The hidden item 2 keeps
    // its place so that the numbers behind it stay right.
    for (int i = 0; i < int(std::size(captions)); ++i) {
        QAction *a = mnuHTML->addAction(QString::fromUtf8(captions[i]));
        a->setObjectName(QStringLiteral("mnuHTMLelem%1").arg(i));
        a->setData(i);
        if (i == 2)
            a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { HTMLMenu_Click(i); });
    }
}

void frmDocument::wbCustomizer_OnContextMenu(bool &bCancel)
{
    bCancel = true; // the browser's own menu never shows
    // Items are addressed by position, hidden one included: 0 is copying, which needs a selection
    // on the page.
    const QList<QAction *> items = mnuHTML->actions();
    items.at(0)->setEnabled(WebBrowser1->textCursor().hasSelection());
    items.at(5)->setEnabled(true);
    items.at(6)->setEnabled(true);
    mnuHTML->popup(QCursor::pos());
}

void frmDocument::HTMLMenu_Click(int Index)
{
    switch (Index) {
    case 0:
        WebBrowser1->ExecWB(HtmlView::OLECMDID_COPY);
        break;
    case 1:
        showSaveAs();
        break;
    case 3:
        mnuPreview();
        break;
    case 4:
        mnuPrint();
        break;
    case 5:
        if (MainWindowApi *m = MainWindow::get())
            m->runCommand(MainWindowApi::Menu::Extras, 5);
        break;
    case 6:
        notesCommand();
        break;
    default:
        break; // 2: the page setup item is hidden
    }
}

void frmDocument::wbCustomizer_OnAcceleratorDown(int nKeyCode, int nVirtExtKey, bool &bCancel)
{
    if (nKeyCode == 70 && nVirtExtKey == 16) {
        bCancel = true;
        QPointer<frmDocument> self(this);
        // The find window opens once the key has been handled.
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && self->alive())
                    self->callLocalFind();
            },
            Qt::QueuedConnection);
        return;
    }
    bCancel = false;
}

bool frmDocument::routeKey(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier && e->key() == Qt::Key_F) {
        callLocalFind();
        return true;
    }
    // Shift alone is let through, since it belongs to typing capitals; combinations with the other
    // modifiers stay with the control.
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString typed = e->text();
    // Printable characters only: arrows, paging keys, Tab, Enter and Esc stay with the control.
    if (typed.isEmpty() || typed.at(0).unicode() < 32 || typed.at(0).unicode() == 127)
        return false;
    // The character goes to the main window's search field. The key counts as used even when there
    // is no main window.
    if (MainWindowApi *m = MainWindow::get())
        m->typeIntoSearch(typed);
    return true;
}

void frmDocument::callLocalFind()
{
    if (!alive() || !WebBrowser1)
        return;
    // The customizer names the window the find window belongs to; after it has been deleted, the
    // top-level window stands in.
    frmWBFind::ShowFindInDocument(WebBrowser1->Document(), wbCustomizer ? wbCustomizer->WindowHandle() : window());
}

QString frmDocument::PrintHeaderCodes() const
{
    // The leading "&b" is a code, while an "&" in the title is doubled: "A & B" goes in as "A &&
    // B" and prints as written.
    return QStringLiteral("&b") + literalCodes(Title);
}

QString frmDocument::PrintFooterCodes() const
{
    return literalCodes(text(SettingKey::TXT_NAME)) + QStringLiteral(" &bСтраница &p от &P");
}

// Asks for a finished build and a page with content, so neither the template alone nor a partial
// view can be printed.
bool frmDocument::canPrint() const
{
    return alive() && m_built && !m_building && WebBrowser1 && !WebBrowser1->document()->isEmpty();
}

// Paints the visible page on a printer and returns the number of pages; callers take 0 as failure.
int frmDocument::printTo(QPrinter *printer)
{
    if (!printer || !alive())
        return 0;
    // The header and footer are this print's own: the page setup the user keeps is not touched.
    PagePainter painter(WebBrowser1->document(), PrintHeaderCodes(), PrintFooterCodes(), Title,
                        WebBrowser1->LocationURL());
    return painter.print(printer);
}

void frmDocument::mnuPrint()
{
    if (!canPrint()) {
        modMsgBox::MessageBox(text(SettingKey::TXT_DOCVIEW_PR_NOT_ALLOWED), modMsgBox::vbOKOnly);
        return;
    }
    QPointer<frmDocument> self(this);
    QPrinter printer(QPrinter::HighResolution);
    // The user's page setup goes onto the printer before the dialog is made, so the dialog starts
    // from it.
    PageSetup::applyTo(PageSetup::current(), &printer);
    QPrintDialog dialog(&printer, window());
    if (wbCustomizer)
        wbCustomizer->reportDialog(&dialog);
    // The dialog runs its own event loop and the window may close under it, so self is read only
    // after exec() returns.
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    int pages = 0;
    {
        // The inner block ends the wait cursor before a message box can appear.
        CursorGuard cursor;
        pages = printTo(&printer);
    }
    if (pages == 0 && self)
        modMsgBox::MessageBox(text(SettingKey::TXT_DOCVIEW_PR_ERROR), modMsgBox::vbOKOnly | modMsgBox::vbExclamation);
}

void frmDocument::mnuPreview()
{
    if (!canPrint()) {
        modMsgBox::MessageBox(text(SettingKey::TXT_DOCVIEW_PP_NOT_ALLOWED), modMsgBox::vbOKOnly);
        return;
    }
    QPointer<frmDocument> self(this);
    QPrinter printer(QPrinter::HighResolution);
    PageSetup::applyTo(PageSetup::current(), &printer);
    QPrintPreviewDialog dialog(&printer, window());
    dialog.setWindowFlags(ownWindowFlags(Qt::Dialog, dialog.windowFlags()));
    dialog.setWindowTitle(Title);
    bool failed = false;
    // Runs for each painting the preview asks for. It captures local variables by reference, which
    // holds because exec() below keeps this method running and the dialog dies with it. One failed
    // painting is enough to set the flag.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter *p) {
        if (!self || printTo(p) == 0)
            failed = true;
    });
    if (wbCustomizer)
        wbCustomizer->reportDialog(&dialog);
    dialog.exec();
    // The message waits until the preview has closed, so repeated paintings do not bring up one
    // box after another.
    if (failed && self)
        modMsgBox::MessageBox(text(SettingKey::TXT_DOCVIEW_PP_ERROR), modMsgBox::vbOKOnly);
}

void frmDocument::notesCommand()
{
    // The main window's Document menu item 9, which opens the notes on the active document.
    if (MainWindowApi *m = MainWindow::get())
        m->runCommand(MainWindowApi::Menu::Document, 9);
    else
        showRemarks();
}

void frmDocument::showRemarks()
{
    if (alive())
        frmRemarks::ShowFor(this);
}

// For an act the title is put together from the short name, issue and date, as in "ABC - DV 12 ot
// " and the date, and not from the longer caption. It relies on dv and sDate from the last build.
QString frmDocument::SaveAsTitle() const
{
    if (sType == QLatin1String("1"))
        return Abr + QStringLiteral(" - DV ") + QString::number(dv) + QStringLiteral(" ot ") + sDate;
    return Title;
}

void frmDocument::showSaveAs()
{
    if (!alive())
        return;
    QPointer<frmDocument> self(this);
    // Held weakly, because the save window can be closed and destroyed while events run below.
    QPointer<frmSaveAs> w = new frmSaveAs();
    if (!w->load())
        return;
    w->showForm(false);
    // Centred only after it is shown, when its size and screen are known.
    if (QScreen *screen = w->screen())
        w->move(screen->availableGeometry().center() - w->rect().center());
    QCoreApplication::processEvents();
    if (!w)
        return;
    // Without its document the save window has nothing to save, so it is closed here.
    if (!self || !alive()) {
        w->unload();
        return;
    }
    w->Run(this, SaveAsTitle());
}
