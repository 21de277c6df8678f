/*
 * Shows the hits of one search as rows in a child window and carries out what the user does with
 * them. The code that makes the window sets sQuery before load(), because onLoad builds the
 * caption from it, and hands the rows over with setHits; showCascaded may come before the rows as
 * well as after them. The open and add buttons read the selection through selectedHits, while a
 * double click takes the current row. Both ways of opening end in openHit, which has the main
 * window navigate, marks the searched word on the page and lets the search window move out of the
 * way.
 */
#include "search/frmResult.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/HtmlView.h"
#include "platform/MainWindow.h"
#include "core/SettingKeys.h"
#include "platform/ButtonRow.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "platform/WindowPlaces.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "search/frmSearch.h"
#include "platform/modMsgBox.h"

namespace {

// Selects the first place of the word on the page of a document window that has no
// find window of its own.
void selectWordOnPage(VForm *doc, const QString &word)
{
    if (!doc || word.isEmpty())
        return;
    // The lookup goes by the signature in Qt's meta-object, so it finds only a method declared as
    // a slot or as invokable, and renaming callLocalFind breaks this test without a compile error.
    if (doc->metaObject()->indexOfMethod("callLocalFind()") >= 0)
        return;  // the opener has shown the document's own find window
    // The views are tried one after another, and the first that contains the word gets the
    // selection; the others stay as they are.
    for (HtmlView *view : doc->findChildren<HtmlView *>()) {
        HtmlTextRange r = view->Document()->createTextRange();
        if (r.findText(word)) {
            r.select();
            return;
        }
    }
}

} // namespace

frmResult::frmResult() : VForm(QStringLiteral("frmResult"), VForm::MdiChild)
{
    buildControls();
}

void frmResult::buildControls()
{
    setWindowTitle(QStringLiteral("Резултати от Търсене"));
    m_model = new SearchResultModel(this);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(m_model);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    // The focus given to the window goes to the list: the arrows choose the hits at once.
    setFocusProxy(ListView1);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setColumnWidth(0, Twips::toPixels(30000));
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    cmdAddCase = new QPushButton(QStringLiteral("Избраните в ЛП"), this);
    cmdAddCase->setObjectName(QStringLiteral("cmdAddCase"));
    cmdOpen = new QPushButton(QStringLiteral("Отвори"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdExit = new QPushButton(QStringLiteral("Затвори"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // The buttons keep their design sizes unless their texts need more; below the list,
    // "back to the search" on the left, the others on the right, on more lines when the
    // window is too narrow for one.
    const std::pair<QPushButton *, int> widths[] = {{Command1, 2415}, {cmdAddCase, 1875}, {cmdOpen, 1575}, {cmdExit, 1395}};
    for (const auto &[b, w] : widths)
        FontLayout::setDesignMinimum(b, QSize(Twips::toPixels(w), Twips::toPixels(375)));
    auto *buttons = new ButtonRow;
    buttons->setSpacing(Twips::toPixels(225));
    buttons->addLeft(Command1);
    buttons->addRight(cmdAddCase);
    buttons->addRight(cmdOpen);
    buttons->addRight(cmdExit);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(Twips::toPixels(120), Twips::toPixels(120), Twips::toPixels(120), Twips::toPixels(120));
    all->setSpacing(Twips::toPixels(225));
    all->addWidget(ListView1, 1);
    all->addLayout(buttons);
    resize(Twips::toPixels(8655), Twips::toPixels(3840));
    move(Twips::toPixels(2775), Twips::toPixels(3765));
    FontLayout::keepSize(this, QSize(Twips::toPixels(2000), Twips::toPixels(2000)), FontLayout::Sizing::Minimum);

    connect(Command1, &QPushButton::clicked, this, &frmResult::Command1_Click);
    connect(cmdAddCase, &QPushButton::clicked, this, &frmResult::cmdAddCase_Click);
    connect(cmdOpen, &QPushButton::clicked, this, &frmResult::cmdOpen_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmResult::cmdExit_Click);
    connect(ListView1, &QTreeView::doubleClicked, this, [this](const QModelIndex &) { ListView1_DblClick(); });
}

bool frmResult::onLoad()
{
    oFontDlg().SetToForm(this);
    QString query = sQuery;
    // Without a preset query the caption falls back on the text now in the search box, and
    // instance() creates the search window if there is none. A preset sQuery avoids both.
    if (query.isEmpty()) {
        frmSearch *s = frmSearch::instance();
        query = s && s->txtSearch ? s->txtSearch->text() : QString();
    }
    setWindowTitle(SearchRun::replacePlaceholder(Texts::Get(SettingKey::TXT_SEARCH_RESULT_TITLE), QStringLiteral("%s"), query));
    Command1->setText(Texts::Get(SettingKey::TXT_SEARCH_RESULT_SHOWSRCH));
    cmdExit->setText(Texts::Get(SettingKey::TXT_SEARCH_RESULT_CLOSE));
    cmdOpen->setText(Texts::Get(SettingKey::TXT_OPEN));
    cmdAddCase->setEnabled(true);
    return true;
}

void frmResult::setHits(QVector<SearchHit> hits)
{
    // Painting is off while the rows change, so the list is redrawn once, with the column width
    // already set again.
    ListView1->setUpdatesEnabled(false);
    m_model->setHits(std::move(hits));
    ListView1->setColumnWidth(0, Twips::toPixels(30000));
    ListView1->setUpdatesEnabled(true);
    // Making row 0 current also selects it, and clearSelection then drops the selection but keeps
    // the current row. The arrows therefore start from the first hit, while Open and the add
    // button find nothing selected until the user chooses.
    if (m_model->rowCount() > 0)
        ListView1->setCurrentIndex(m_model->index(0, 0));
    ListView1->clearSelection();
}

void frmResult::showCascaded()
{
    frmResult *previous = nullptr;
    // Hidden and minimized lists don't count, nor does this window itself, so a repeated call
    // doesn't step away from its own place. The last match in the registry's order is the one
    // used.
    for (VForm *f : FormRegistry::byClass(QStringLiteral("frmResult")))
        if (f != this && f->subWindow() && f->subWindow()->isVisible() && !f->subWindow()->isMinimized())
            previous = static_cast<frmResult *>(f);
    // The sub-window is fetched only after showForm, and without one there is nothing to place.
    showForm(false);
    QMdiSubWindow *sub = subWindow();
    QMdiArea *area = VForm::mainArea();
    if (!sub || !area)
        return;
    if (previous) {
        const int step = WindowPlaces::step(sub);
        const QRect room(QPoint(0, 0), area->viewport()->size());
        QPoint at = previous->subWindow()->pos() + QPoint(step, step);
        // The whole window must fit, not just its corner. With a step of 30, a list 256 high and
        // an area 600 high, a previous top of 330 gives 360, whose bottom edge at 616 is outside,
        // so the list goes to 0, 0.
        if (!room.contains(QRect(at, sub->size())))
            at = QPoint(0, 0);
        sub->move(at);
    }
    focusForm();
}

QList<SearchHit> frmResult::selectedHits() const
{
    QList<int> rows;
    for (const QModelIndex &i : ListView1->selectionModel()->selectedRows())
        rows.append(i.row());
    // The selection model returns rows in the order they were selected; sorting turns clicks on
    // rows 7, 2, 4 into 2, 4, 7, the order in which they are opened and filed.
    std::sort(rows.begin(), rows.end());
    QList<SearchHit> out;
    for (int r : rows)
        if (const SearchHit *h = m_model->hit(r))
            out.append(*h);
    return out;
}

void frmResult::openHit(const SearchHit &hit)
{
    MainWindowApi *main = MainWindow::get();
    if (!main)
        return;
    frmSearch *s = frmSearch::instance();
    const QString word = s ? s->keyword : QString();
    // Navigation can run code that closes the search window, so the pointer is guarded and tested
    // again before it is used below.
    QPointer<frmSearch> search(s);
    main->docNavigate({SearchRun::keyId(hit.key), hit.tag, QStringLiteral("top"), word});
    // Hits with this tag are finished after the navigation: no frmDocument window is looked up for
    // them, no word is marked and the search window stays where it is.
    if (hit.tag == QLatin1String("7"))
        return;
    // The document window is found under the full key, while the navigation was given only keyId
    // of it.
    VForm *doc = FormRegistry::findByTag(QStringLiteral("frmDocument"), hit.key);
    selectWordOnPage(doc, word);
    // The document comes in front of the search window, which steps aside from it.
    if (search && doc)
        search->stepAsideFor(doc);
}

void frmResult::cmdOpen_Click()
{
    const QList<SearchHit> hits = selectedHits();
    const int n = static_cast<int>(hits.size());
    // Up to three documents open without a question. Four or five ask once, before the first; six
    // or more ask again after the third, with the number still to come: for 8 selected rows the
    // second question says 5.
    if (n > 3) {
        const QString q = SearchRun::replacePlaceholder(Texts::Get(SettingKey::TXT_FAVORITES_RUSURE_TOOMANY), QStringLiteral("%s"),
                                                        QString::number(n));
        if (modMsgBox::MessageBox(q, modMsgBox::vbOKCancel, Texts::Get(SettingKey::TXT_FAVORITES_OPENMULTDOCS)) == modMsgBox::vbCancel)
            return;
    }
    QPointer<frmResult> self(this);
    int opened = 0;
    for (const SearchHit &h : hits) {
        openHit(h);
        // Opening a document may close this list. The loop works on its own copy of the hits, but
        // it ends once the window is gone.
        if (!self)
            return;
        ++opened;
        if (opened == 3 && n > 5) {
            const QString q = SearchRun::replacePlaceholder(Texts::Get(SettingKey::TXT_FAVORITES_RUSURE_MORETOLOAD),
                                                            QStringLiteral("%s"), QString::number(n - 3));
            if (modMsgBox::MessageBox(q, modMsgBox::vbOKCancel, Texts::Get(SettingKey::TXT_QUESTION)) == modMsgBox::vbCancel)
                return;
        }
    }
}

void frmResult::ListView1_DblClick()
{
    if (m_model->rowCount() == 0)
        return;
    if (const SearchHit *h = m_model->hit(ListView1->currentIndex().row()))
        openHit(*h);
}

void frmResult::cmdAddCase_Click()
{
    const QList<SearchHit> hits = selectedHits();
    if (hits.isEmpty())
        return;
    // The personal folder files a stored file's key ("F" & bf.id) as its document.
    if (MainWindowApi *m = MainWindow::get())
        m->addCase(SearchRun::keysText(hits));
}

void frmResult::Command1_Click()
{
    frmSearch::ShowSearch();
}

void frmResult::cmdExit_Click()
{
    unload();
}

void frmResult::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdExit_Click();
        return;
    }
    // Enter opens the selected rows only while the list has the focus; elsewhere in the window the
    // key goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ListView1->hasFocus()) {
        cmdOpen_Click();
        return;
    }
    VForm::keyPressEvent(event);
}
