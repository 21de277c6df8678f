/*
 * Compares two chosen versions of an act and shows the result in an HTML page that grows row by
 * row. Loading finds the act from Rdvi, fills both version lists and leaves the page empty; a
 * choice in the left list, or a call to cboLeft_Click, starts a walk by VersionComparison that
 * reports to ComparisonPageSink. The walk runs the event loop, so the window's own handlers can
 * run inside it. Two flags keep that in order: bInProgress is the permission to go on, which Stop
 * or unloading withdraws, and m_walking stays true until the engine has returned.
 */
#include "references/frmDocVersionsComp.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/Decl.h"
#include "platform/HtmlView.h"
#include "platform/MainWindow.h"
#include "library/ReferenceQueries.h"
#include "core/SettingKeys.h"
#include "platform/ButtonRow.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "references/VersionComparison.h"
#include "platform/WBCustomizer.h"
#include "core/cDB.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"

namespace {

cDB *mainDb()
{
    return ModStaticOptions::GetOptions().DB();
}

int px(int twips)
{
    return Twips::toPixels(twips);
}

} // namespace

// The comparison page as the engine's sink: each row is appended to the page as it comes and
// the event loop runs after it, the walk going on while the window is busy and not closing.
// The page takes in only the rows that come into view; the others wait as its markup until
// they are scrolled to or the page is read, so a long comparison costs what its first screens
// cost and nothing is built twice.
class ComparisonPageSink : public ComparisonSink {
public:
    explicit ComparisonPageSink(frmDocVersionsComp *form) : m_form(form) {}

    // SetBusy must come before the rows: appendRow drops them while bInProgress is false.
    // emptyPage also resets m_rows, so the counts sent by rowAppended start from 1 in each
    // comparison.
    void begin() override
    {
        if (!m_form)
            return;
        m_form->SetBusy(true, QString());
        m_form->emptyPage();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    // Rows that arrive after Stop or unloading are dropped. processEvents comes last and the form
    // is not used after it, since an event handled there can stop the walk or close the window.
    void appendRow(const QString &html) override
    {
        if (!m_form || !m_form->bInProgress)
            return;
        m_form->oWB->Document()->appendBodyHTML(html);
        ++m_form->m_rows;
        emit m_form->rowAppended(m_form->m_rows);
        QCoreApplication::processEvents();
    }
    // The walk may continue until the window is deleted, SetBusy(false) clears bInProgress, or the
    // vformGone property becomes true.
    bool goOn() override { return m_form && m_form->bInProgress && !m_form->property("vformGone").toBool(); }
    // After Stop this SetBusy returns at once, because bInProgress is already false; that is how
    // the caption set by cmdStop_Click survives the end of the walk.
    void end() override
    {
        if (m_cursor)
            QGuiApplication::restoreOverrideCursor();
        m_cursor = false;
        if (m_form)
            m_form->SetBusy(false, QString());
    }
    // Qt stacks override cursors, so each one set needs one restore. m_cursor tells whether it is
    // still owed when the walk leaves without calling end().
    ~ComparisonPageSink() override
    {
        if (m_cursor)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    QPointer<frmDocVersionsComp> m_form;
    bool m_cursor = false;
};

frmDocVersionsComp::frmDocVersionsComp(QWidget *parent)
    : VForm(QStringLiteral("frmDocVersionsComp"), VForm::MdiChild, parent)
{
    buildControls();
}

void frmDocVersionsComp::buildControls()
{
    setWindowTitle(QStringLiteral("Сравняване на редакции"));
    // No minimise button on the frame.
    setFrameFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setOpensNearOpener(true);
    resize(px(11655), px(7170));
    Label2 = new QLabel(QStringLiteral("Предишна редакция:"), this);
    cboLeft = new QComboBox(this);
    // The focus given to the window goes to the previous version's list: the arrows choose there.
    setFocusProxy(cboLeft);
    Label1 = new QLabel(QStringLiteral("Текуща редакция:"), this);
    cboRight = new QComboBox(this);
    for (QComboBox *c : {cboLeft, cboRight}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        FontLayout::setDesignMinimum(c, QSize(px(2880), px(345)));
    }
    cmdStop = new QPushButton(QStringLiteral("Спри"), this);
    FontLayout::setDesignMinimum(cmdStop, QSize(px(1215), px(375)));
    cmdStop->setEnabled(false);
    auto legend = [this](const QString &text, const QString &colour) {
        auto *l = new QLabel(text, this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        if (!colour.isEmpty())
            l->setStyleSheet(QStringLiteral("color: ") + colour);
        return l;
    };
    lblLegend = legend(QStringLiteral("Легенда:"), QString());
    lblGreen = legend(QStringLiteral("Зелено = нов текст"), QStringLiteral("#008000"));
    lblRed = legend(QStringLiteral("Червено = премахнат тескт"), QStringLiteral("#C00000"));
    oWB = new HtmlView(this);
    oWB->setContextMenuPolicy(Qt::NoContextMenu);

    // Each list with its label, the stop button on the right; the legend under them. A
    // narrow window puts them on more lines.
    auto pair = [this](QLabel *label, QComboBox *combo) {
        auto *box = new QWidget(this);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(px(120));
        label->setParent(box);
        combo->setParent(box);
        h->addWidget(label);
        h->addWidget(combo);
        return box;
    };
    auto *top = new ButtonRow;
    top->setContentsMargins(px(120), px(120), px(120), 0);
    top->setSpacing(px(120));
    top->addLeft(pair(Label2, cboLeft));
    top->addLeft(pair(Label1, cboRight));
    top->addRight(cmdStop);
    auto *legends = new ButtonRow;
    legends->setContentsMargins(px(120), 0, px(120), 0);
    legends->setSpacing(px(150));
    legends->addLeft(lblLegend);
    legends->addLeft(lblGreen);
    legends->addLeft(lblRed);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(px(90));
    all->addLayout(top);
    all->addLayout(legends);
    all->addWidget(oWB, 1);
    FontLayout::keepSize(this, QSize(0, 0), FontLayout::Sizing::Minimum);

    // Qt emits activated for the user's choices, not for changes made by code, so filling a list
    // does not start anything through these connections.
    connect(cboLeft, &QComboBox::activated, this, [this] { cboLeft_Click(); });
    connect(cboRight, &QComboBox::activated, this, [this] { cboRight_Click(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { unload(); });
}

bool frmDocVersionsComp::onLoad()
{
    // With Ldvi set, FillVersionCombo ends by calling cboLeft_Click; this flag makes that call
    // return, so loading does not run the comparison itself.
    bLoading = true;
    oFontDlg().SetToForm(this);
    // The bold of buildControls is set again after SetToForm, so the legend stays bold whatever
    // font the form has been given.
    for (QLabel *l : {lblLegend, lblGreen, lblRed}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    wbCustomizer = new WBCustomizer(this);
    wbCustomizer->Attach(oWB);
    wbCustomizer->SetSwitch(true);
    wbCustomizer->EnableAccelerator(70, 17, true);  // Ctrl+F
    wbCustomizer->EnableAccelerator(78, 17, false); // Ctrl+N
    wbCustomizer->EnableAccelerator(79, 17, false); // Ctrl+O
    wbCustomizer->EnableAccelerator(116, 0, false); // F5
    connect(wbCustomizer, &WBCustomizer::OnContextMenu, this, [](bool &cancel) { cancel = true; });
    connect(wbCustomizer, &WBCustomizer::OnAcceleratorDown, this, [this](int key, int ext, bool &cancel) {
        if (key == 70 && ext == 16) {
            cancel = true;
            FindInPage();
        }
    });
    oWB->Navigate2(Decl::getAppPath(QStringLiteral("HTML/empty.htm")));
    bInProgress = false;
    QString title;
    if (cDB *db = mainDb(); db && Rdvi > 0) {
        // The left join still gives dti when the act has no row in dt. When the version itself is
        // not found the window loads all the same, with dti unchanged and a blank title.
        const auto row = db->GetSingleRow(QStringLiteral("SELECT dti,tt,vtd FROM dv LEFT JOIN dt ON dti=dt.id WHERE dv.id=")
                                              + QString::number(Rdvi) + QStringLiteral(" ORDER BY vtd DESC"),
                                          std::nullopt, true);
        if (row) {
            dti = (*row)["dti"];
            title = (*row)["tt"];
        }
    }
    SetTexts(title);
    forceCboReload();
    bLoading = false;
    return true;
}

void frmDocVersionsComp::onUnload()
{
    // A running walk ends at its next row; the window stays until it has.
    SetBusy(false, QString());
    // CompareVersions is still on the call stack here and will return into this object, so the
    // deletion is held until it releases it.
    if (m_walking)
        holdDeletion(true);
    if (wbCustomizer) {
        wbCustomizer->Attach(nullptr);
        delete wbCustomizer;
        wbCustomizer = nullptr;
    }
}

void frmDocVersionsComp::SetTexts(const QString &title)
{
    setWindowTitle(Texts::Replace(Texts::Get(SettingKey::TXT_DOCCOMPARE_TITLE), QStringLiteral("%s"), title));
    auto set = [](QLabel *l, const char *key) {
        const QString t = Texts::Get(QString::fromLatin1(key));
        if (!t.isEmpty())
            l->setText(t);
    };
    set(Label2, SettingKey::TXT_DOCCOMPARE_PREV);
    set(Label1, SettingKey::TXT_DOCCOMPARE_CURV);
    set(lblLegend, SettingKey::TXT_DOCCOMPARE_LEGEND);
    set(lblGreen, SettingKey::TXT_DOCCOMPARE_GREEN);
    set(lblRed, SettingKey::TXT_DOCCOMPARE_RED);
    const QString stop = Texts::Get(SettingKey::TXT_DOCCOMPARE_STOP);
    if (!stop.isEmpty())
        cmdStop->setText(stop);
}

// The Stop button doubles as a status display: while busy it reads Stop, otherwise it is disabled
// and shows caption, or the ready text when caption is empty. A call that does not change the
// state is ignored, caption included, so the first of several endings decides the text. Both lists
// are locked while busy.
void frmDocVersionsComp::SetBusy(bool busy, const QString &caption)
{
    if (busy == bInProgress)
        return;
    bInProgress = busy;
    const QString text = caption.isEmpty() ? Texts::Get(SettingKey::TXT_DOCCOMPARE_READY) : caption;
    cmdStop->setEnabled(busy);
    cboLeft->setEnabled(!busy);
    cboRight->setEnabled(!busy);
    cmdStop->setText(busy ? Texts::Get(SettingKey::TXT_DOCCOMPARE_STOP) : text);
}

// Fills combo with the versions of dti that dateLimit and the current date filter let through,
// then chooses the one whose id is select. Without a match nothing is chosen and no handler runs.
void frmDocVersionsComp::FillVersionCombo(QComboBox *combo, const QString &dateLimit, int32_t select)
{
    int selected = -1;
    {
        const QSignalBlocker block(combo);
        combo->hide();
        combo->clear();
        if (cDB *db = mainDb()) {
            const DateFilter filter = DateFilter::current();
            for (const ActVersion &v : VersionComparison::VersionList(*db, dti, dateLimit, filter.lawWhere())) {
                combo->addItem(QStringLiteral("ДВ. ") + v.dv + QStringLiteral(" от ")
                                   + ReferenceQueries::displayDate(v.vtd),
                               QVariant::fromValue<qlonglong>(v.id));
                if (v.id == select)
                    selected = combo->count() - 1;
            }
        }
        // Needed for -1 too: Qt makes the first entry added to an empty list current, which would
        // look like a choice.
        combo->setCurrentIndex(selected);
        combo->show();
    }
    // A selection made here is a choice, as the user's would be.
    if (selected >= 0) {
        if (combo == cboRight)
            cboRight_Click();
        else
            cboLeft_Click();
    }
}

QString frmDocVersionsComp::SelectedVersionDate(const QComboBox *combo) const
{
    cDB *db = mainDb();
    if (!db || combo->currentIndex() < 0)
        return QString();
    return VersionComparison::VersionDate(*db, combo->currentData().toLongLong());
}

// The right list goes first, because choosing Rdvi there runs cboRight_Click, which refills the
// left list and would wipe a choice made earlier. With Rdvi 20 and Ldvi 12, the first fill chooses
// 20 and lists older versions with none chosen; the second refills the left list and chooses 12.
// Outside loading, and with no walk running, that last choice starts the comparison.
void frmDocVersionsComp::forceCboReload()
{
    SetBusy(false, QString());
    FillVersionCombo(cboRight, QStringLiteral("-1"), Rdvi);
    if (Ldvi != 0)
        FillVersionCombo(cboLeft, QStringLiteral("-1"), Ldvi);
    else if (cboRight->currentIndex() < 0) {
        // With no right version chosen cboRight_Click has not run, so the old entries are cleared
        // here.
        const QSignalBlocker block(cboLeft);
        cboLeft->clear();
    }
    QCoreApplication::processEvents();
}

void frmDocVersionsComp::cboRight_Click()
{
    const QString d = SelectedVersionDate(cboRight);
    // Only the strictly older issues; a right list without a choice leaves the left list empty.
    {
        const QSignalBlocker block(cboLeft);
        cboLeft->clear();
    }
    if (cboRight->currentIndex() >= 0)
        FillVersionCombo(cboLeft, d, -1);
    emptyPage();
}

void frmDocVersionsComp::cboLeft_Click()
{
    // After Stop the lists are enabled again while the old walk is still returning; without the
    // m_walking test a choice made then would start a second walk inside the first.
    if (bLoading || m_walking)
        return;
    if (cboLeft->currentIndex() < 0 || cboRight->currentIndex() < 0) {
        emptyPage();
        return;
    }
    CompareVersions();
}

bool frmDocVersionsComp::CompareVersions()
{
    cDB *db = mainDb();
    if (!db)
        return false;
    const qint64 left = cboLeft->currentData().toLongLong();
    const qint64 right = cboRight->currentData().toLongLong();
    // The window may be deleted while the walk handles events. self then turns null, and the
    // function returns without touching a member.
    QPointer<frmDocVersionsComp> self(this);
    VersionComparison engine(*db);
    ComparisonPageSink sink(this);
    m_walking = true;
    const bool ok = engine.CompareVersions(left, right, dti, sink);
    if (!self)
        return ok;
    m_walking = false;
    holdDeletion(false);
    return ok;
}

void frmDocVersionsComp::cmdStop_Click()
{
    SetBusy(false, Texts::Get(SettingKey::TXT_DOCCOMPARE_STOPPED));
    QCoreApplication::processEvents();
}

void frmDocVersionsComp::emptyPage()
{
    m_rows = 0;
    if (oWB && oWB->Document()->hasBody())
        oWB->Document()->setBodyInnerHTML(QString());
}

void frmDocVersionsComp::FindInPage()
{
    if (MainWindowApi *main = MainWindow::get())
        main->showFindInDocument(oWB);
}

