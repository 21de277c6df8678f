/*
 * Shows the acts of one gazette issue, chosen by year and then by issue, in the left of two
 * browser panes. FillYears fills the year list and cboYear_Click follows with FillIssues;
 * cboDV_Click then has ShowIssue put the generated body into the page. Index 0 of a filled list is
 * a placeholder, so real entries start at 1. While m_yearChange is up, filling the issues shows
 * none of them. The template must be read before an issue is shown. Keys typed in the lists or
 * panes may go on to the global search box.
 */
#include "search/frmDVView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTimer>

#include "core/Decl.h"
#include "platform/HtmlView.h"
#include "search/Lookups.h"
#include "platform/MainWindow.h"
#include "platform/PageMarkup.h"
#include "core/ProgramState.h"
#include "core/SettingKeys.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "search/TypingToSearch.h"
#include "platform/WBCustomizer.h"
#include "platform/WindowPlacement.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"

namespace {

const PlacementKeys kPlace{QString::fromLatin1(SettingKey::OPT_DVView_TOP), QString::fromLatin1(SettingKey::OPT_DVView_LEFT),
                           QString::fromLatin1(SettingKey::OPT_DVView_WidTH), QString::fromLatin1(SettingKey::OPT_DVView_HEIGHT)};

// Both minimums are in twips and are converted to pixels where buildControls uses them.
constexpr int kMinWidth = 7000;
constexpr int kMinHeight = 5000;

// Gives both panes the same key handling. The customizer is attached to its view before the keys
// are set; of the four key codes only 70 is enabled, the one wbCustOfic_OnAcceleratorDown answers.
void setUpBrowser(WBCustomizer *c, HtmlView *view)
{
    c->Attach(view);
    c->SetSwitch(false);
    c->EnableAccelerator(70, 17, true);
    c->EnableAccelerator(78, 17, false);
    c->EnableAccelerator(79, 17, false);
    c->EnableAccelerator(116, 0, false);
    view->setContextMenuPolicy(Qt::NoContextMenu);
}

} // namespace

frmDVView::frmDVView(cDB &db) : VForm(QStringLiteral("frmDVView"), VForm::MdiChild), m_db(db)
{
    buildControls();
}

frmDVView::~frmDVView()
{
    // The components watch the browsers: they go first.
    for (WBCustomizer *c : {wbCustOfic, wbCustNeof})
        if (c) {
            // Deleting a customizer here also takes it off the form's list of Qt children, so the
            // base destructor does not delete it a second time.
            c->Attach(nullptr);
            delete c;
        }
}

void frmDVView::buildControls()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setFont(f);
    resize(Twips::toPixels(9945), Twips::toPixels(7485));

    fmYear = new QGroupBox(QStringLiteral("Изберете Година"), this);
    fmYear->setObjectName(QStringLiteral("fmYear"));
    cboYear = new QComboBox(fmYear);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    fmDV = new QGroupBox(QStringLiteral("Изберете ДВ брой"), this);
    fmDV->setObjectName(QStringLiteral("fmDV"));
    cboDV = new QComboBox(fmDV);
    cboDV->setObjectName(QStringLiteral("cboDV"));
    cboDV->setMaxVisibleItems(25);
    lblOfic = new QLabel(QStringLiteral("Официален раздел"), this);
    lblOfic->setObjectName(QStringLiteral("lblOfic"));
    lblNeof = new QLabel(QStringLiteral("Неофициален раздел"), this);
    lblNeof->setObjectName(QStringLiteral("lblNeof"));
    wbOfic = new HtmlView(this);
    wbOfic->setObjectName(QStringLiteral("wbOfic"));
    wbNeof = new HtmlView(this);
    wbNeof->setObjectName(QStringLiteral("wbNeof"));

    // Each list in its frame, as wide as its entries (at least the design width), the
    // frame's title above it; the two parts side by side, each half of the window, with its
    // label over it set in by 200 twips.
    for (auto [frame, combo] : {std::pair{fmYear, cboYear}, std::pair{fmDV, cboDV}}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        FontLayout::setDesignMinimum(combo, QSize(Twips::toPixels(2500), 0));
        auto *inFrame = new QHBoxLayout(frame);
        inFrame->setContentsMargins(Twips::toPixels(120), Twips::toPixels(60), Twips::toPixels(120), Twips::toPixels(90));
        inFrame->addWidget(combo);
        FontLayout::setDesignMinimum(frame, QSize(Twips::toPixels(3200), 0));
    }
    for (QLabel *l : {lblOfic, lblNeof})
        l->setContentsMargins(Twips::toPixels(200), 0, 0, 0);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(Twips::toPixels(100), Twips::toPixels(60), Twips::toPixels(100), Twips::toPixels(120));
    grid->setHorizontalSpacing(Twips::toPixels(100));
    grid->setVerticalSpacing(Twips::toPixels(60));
    grid->addWidget(fmYear, 0, 0, Qt::AlignLeft);
    grid->addWidget(fmDV, 0, 1, Qt::AlignLeft);
    grid->addWidget(lblOfic, 1, 0);
    grid->addWidget(lblNeof, 1, 1);
    grid->addWidget(wbOfic, 2, 0);
    grid->addWidget(wbNeof, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Only the row of the browsers takes extra height; the frames and labels keep theirs.
    grid->setRowStretch(2, 1);
    FontLayout::keepSize(this, QSize(Twips::toPixels(kMinWidth), Twips::toPixels(kMinHeight)), FontLayout::Sizing::Minimum);

    // activated is raised by the user's choice only, not by setCurrentIndex. That is why FillYears
    // and FillIssues call these handlers themselves after selecting an entry.
    connect(cboYear, &QComboBox::activated, this, [this] { cboYear_Click(); });
    connect(cboDV, &QComboBox::activated, this, [this] { cboDV_Click(); });
    // The main window handles a link and decides through Cancel whether the pane itself may follow
    // it. Without a main window the link is refused.
    connect(wbOfic, &HtmlView::BeforeNavigate2, this, [](const QString &URL, bool &Cancel) {
        if (MainWindowApi *m = MainWindow::get())
            m->infoNavigate(URL, Cancel);
        else
            Cancel = true;
    });
    // Key presses go to the control with the focus, not to the form, so the filter sits on each of
    // the four.
    for (QWidget *w : {static_cast<QWidget *>(cboYear), static_cast<QWidget *>(cboDV), static_cast<QWidget *>(wbOfic),
                       static_cast<QWidget *>(wbNeof)})
        w->installEventFilter(this);
}

frmDVView *frmDVView::ShowMe(cDB &db)
{
    frmDVView *f = FormRegistry::single<frmDVView>(QStringLiteral("frmDVView"), [&db] { return new frmDVView(db); });
    if (!f)
        return nullptr;
    f->bringForward();
    return f;
}

void frmDVView::setTexts()
{
    setWindowTitle(Texts::Get(SettingKey::TXT_DVVIEW_TITLE));
    fmYear->setTitle(Texts::Get(SettingKey::TXT_DVVIEW_CHYEAR));
    fmDV->setTitle(Texts::Get(SettingKey::TXT_DVVIEW_CHISSUE));
    lblNeof->setText(Texts::Get(SettingKey::TXT_DVVIEW_UNOFIC));
    lblOfic->setText(Texts::Get(SettingKey::TXT_DVVIEW_OFIC));
}

bool frmDVView::onLoad()
{
    // 0 means no position yet: FillYears then takes the first year listed, and FillIssues the
    // first issue.
    m_yearPos = 0;
    m_issuePos = 0;
    QWidget *main = VForm::mainWindow();
    if (main)
        main->setCursor(Qt::WaitCursor);
    oFontDlg().SetToForm(this, QString(), false);
    setTexts();

    const QString empty = Decl::getAppPath(QStringLiteral("HTML/empty.htm"));
    wbCustNeof = new WBCustomizer(this);
    setUpBrowser(wbCustNeof, wbNeof);
    connect(wbCustNeof, &WBCustomizer::OnAcceleratorDown, this, &frmDVView::wbCustNeof_OnAcceleratorDown);
    // A page has to be loaded in the pane, as issues are shown later by replacing the body of its
    // document.
    wbNeof->Navigate2(empty);
    wbCustOfic = new WBCustomizer(this);
    setUpBrowser(wbCustOfic, wbOfic);
    connect(wbCustOfic, &WBCustomizer::OnAcceleratorDown, this, &frmDVView::wbCustOfic_OnAcceleratorDown);
    wbOfic->Navigate2(empty);

    WindowPlacement::restore(this, kPlace);
    ArrangeControls();
    // Must come before the lists are filled, because the last FillIssues already shows an issue
    // built from m_template.
    readTemplate();
    FillYears();
    // FillYears has already filled the issues through cboYear_Click, but with m_yearChange up,
    // which leaves the placeholder chosen and the page empty. This second call runs with the flag
    // down, so it selects m_issuePos and shows that issue.
    FillIssues();
    if (main)
        main->unsetCursor();
    return true;
}

// Keeps the body of the page file, with the font placeholder in any letter case ("[MyFont]" too)
// replaced by the chosen font's name. The name is put in once per load, so a later change of font
// does not alter m_template. If the file can't be opened, the template is made from an empty page.
void frmDVView::readTemplate()
{
    // The body of the page file as written (the shown page is Qt's own rendering of it).
    QFile f(Decl::getAppPath(QStringLiteral("HTML/empty.htm")));
    QString page;
    if (f.open(QIODevice::ReadOnly))
        page = QString::fromUtf8(f.readAll());
    QString prefix, body, suffix;
    PageMarkup::splitPage(page, &prefix, &body, &suffix);
    m_template = body.replace(QRegularExpression(QStringLiteral("\\[myfont\\]"), QRegularExpression::CaseInsensitiveOption),
                              oFontDlg().FontName());
}

void frmDVView::onUnload()
{
    for (WBCustomizer *c : {wbCustOfic, wbCustNeof})
        if (c)
            c->Attach(nullptr);
    // As an MDI child the form sits inside a subwindow, and it is the subwindow that is maximised
    // or minimised. In either state the place stored earlier is kept, so the next opening gets the
    // normal size.
    const QWidget *w = subWindow() ? static_cast<QWidget *>(subWindow()) : this;
    if (!w->isMaximized() && !w->isMinimized())
        WindowPlacement::save(this, kPlace);
}

void frmDVView::ArrangeControls()
{
    // The layout places the controls at every resize; nothing while minimised.
    const QWidget *w = subWindow() ? static_cast<QWidget *>(subWindow()) : this;
    if (w->isMinimized())
        return;
    FontLayout::refresh(this);
    if (QLayout *l = layout())
        l->activate();
}

void frmDVView::FillYears()
{
    const ProgramState &ps = ProgramState::instance();
    bool ok = false;
    const QStringList years = GazetteLookup::Years(m_db, ps.bIsSetDate, ps.sLawDateWhere, &ok);
    // After a failed query the year list, the issues and the page stay as they were.
    if (!ok)
        return;
    {
        const QSignalBlocker block(cboYear);
        cboYear->clear();
        cboYear->addItem(Texts::Get(SettingKey::TXT_DVVIEW_PLCH));
        cboYear->addItems(years);
        if (m_yearPos == 0 && !years.isEmpty())
            m_yearPos = 1;
        // The placeholder shifts the years by one: with 2005 and 2004 in the list they stand at 1
        // and 2, and m_yearPos 1 selects 2005. Without years the placeholder is chosen.
        cboYear->setCurrentIndex(years.isEmpty() ? 0 : m_yearPos);
    }
    cboYear_Click();
}

// Refills the issues of the chosen year and then selects one. What is selected depends on
// m_yearChange, so the caller has to set the flag before the call.
void frmDVView::FillIssues()
{
    setCursor(Qt::WaitCursor);
    const ProgramState &ps = ProgramState::instance();
    bool ok = false;
    const QList<GazetteLookup::Issue> issues =
        cboYear->currentIndex() > 0 ? GazetteLookup::Issues(m_db, cboYear->currentText(), ps.bIsSetDate, ps.sLawDateWhere, &ok)
                                    : QList<GazetteLookup::Issue>();
    // With no year chosen no query runs and ok stays false, yet the list must still be reduced to
    // its placeholder. Only a failed query for a real year leaves the old entries.
    if (ok || cboYear->currentIndex() <= 0) {
        const QSignalBlocker block(cboDV);
        cboDV->clear();
        cboDV->addItem(Texts::Get(SettingKey::TXT_DVVIEW_PLCH), 0);
        for (const GazetteLookup::Issue &i : issues) {
            // The issue's date travels as item data, and ShowIssue uses it to fetch the acts. The
            // first issue ever added makes count 2 and so m_issuePos 1; later fills keep that
            // position.
            cboDV->addItem(i.text, i.date);
            if (m_issuePos == 0)
                m_issuePos = cboDV->count() - 1;
        }
    }
    {
        const QSignalBlocker block(cboDV);
        // After a change of year the user is to pick an issue, so the placeholder is chosen. It is
        // also chosen when the position does not exist: with no issues, count is 1 and m_issuePos
        // 1 is out of range.
        cboDV->setCurrentIndex(m_yearChange || m_issuePos >= cboDV->count() ? 0 : m_issuePos);
    }
    // The blocker held back the combo's signals, so the handler is called directly.
    cboDV_Click();
    unsetCursor();
}

// Raises m_yearChange around FillIssues, which ends in cboDV_Click; the flag makes that call
// return at once. The flag is lowered at the end, so that the user's next choice of an issue is
// shown.
void frmDVView::cboYear_Click()
{
    if (!m_yearChange) {
        if (cboYear->currentIndex() > 0) {
            m_yearChange = true;
            FillIssues();
        } else {
            // An emptied list has the index -1, which ShowIssue treats like the placeholder.
            cboDV->clear();
        }
    }
    // Removes the acts of the previous year's issue, since no issue of the new year has been
    // chosen yet.
    wbOfic->Document()->setBodyInnerHTML(QString());
    m_yearChange = false;
}

void frmDVView::cboDV_Click()
{
    if (m_yearChange)
        return;
    QWidget *main = VForm::mainWindow();
    if (main)
        main->setCursor(Qt::WaitCursor);
    // Lets the wait cursor appear before the query blocks the thread.
    QCoreApplication::processEvents();
    QPointer<frmDVView> self(this);
    if (self)
        ShowIssue();
    QCoreApplication::processEvents();
    if (main)
        main->unsetCursor();
}

void frmDVView::ShowIssue()
{
    // Both -1 (empty list) and 0 (placeholder) mean that nothing is chosen; the page then stays as
    // it is.
    if (cboYear->currentIndex() <= 0 || cboDV->currentIndex() <= 0)
        return;
    const int32_t date = cboDV->currentData().toInt();
    bool ok = false;
    const QString page = GazetteLookup::ActsPage(m_db, date, m_template, &ok);
    // A failed query leaves the page shown before.
    if (ok)
        wbOfic->Document()->setBodyInnerHTML(page);
}

// Searches the pane that has the focus. The focus may be on a widget inside the view, hence the
// ancestor test; with the focus in a combo box nothing happens.
void frmDVView::FindInPage()
{
    QWidget *focus = QApplication::focusWidget();
    HtmlView *view = nullptr;
    if (focus == wbNeof || wbNeof->isAncestorOf(focus))
        view = wbNeof;
    else if (focus == wbOfic || wbOfic->isAncestorOf(focus))
        view = wbOfic;
    if (!view)
        return;
    if (MainWindowApi *m = MainWindow::get())
        m->showFindInDocument(view);
}

void frmDVView::wbCustOfic_OnAcceleratorDown(int nKeyCode, int nVirtExtKey, bool &bCancel)
{
    // Written on every call, so a key that doesn't match is explicitly let through, whatever value
    // the caller passed in.
    bCancel = nKeyCode == 70 && nVirtExtKey == 16;
    if (bCancel)
        FindInPage();
}

void frmDVView::wbCustNeof_OnAcceleratorDown(int nKeyCode, int nVirtExtKey, bool &bCancel)
{
    // One handler serves both panes, because FindInPage finds the pane by the focus.
    wbCustOfic_OnAcceleratorDown(nKeyCode, nVirtExtKey, bCancel);
}

bool frmDVView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            // Unloading waits for the event loop, because the control that received the key is
            // still handling its event. The QPointer covers a form destroyed in the meantime.
            QTimer::singleShot(0, this, [self = QPointer<frmDVView>(this)] {
                if (self)
                    self->unload();
            });
            return true;
        }
        // Printable characters go to the search box instead of selecting an entry in the combo
        // box. Keys that forward refuses, such as arrows, go on to the base filter.
        if (TypingToSearch::forward(e))
            return true;
    }
    return VForm::eventFilter(watched, event);
}
