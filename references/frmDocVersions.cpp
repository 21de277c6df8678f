/*
 * Lists the versions of one document, to open one or to compare it with the version the window was
 * opened for. onLoad finds the document from dvi, which must be set before load(), and fills the
 * list; each row carries its version id, which selectedVersion hands to both commands. Opening and
 * comparing only hide the window, so that it can be shown again, while Exit and Esc unload it.
 */
#include "references/frmDocVersions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/MainWindow.h"
#include "library/ReferenceQueries.h"
#include "core/SettingKeys.h"
#include "platform/ButtonRow.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "references/frmDocVersionsComp.h"

namespace {

// Built once, on the first call, and used by both restore and save, so that the place is read back
// under the keys it was written with.
const PlacementKeys &placementKeys()
{
    static const PlacementKeys keys{QString::fromLatin1(SettingKey::OPT_DOCVER_TOP),
                                    QString::fromLatin1(SettingKey::OPT_DOCVER_LEFT), QString(), QString()};
    return keys;
}

} // namespace

frmDocVersions::frmDocVersions(QWidget *parent) : VForm(QStringLiteral("frmDocVersions"), VForm::Floating, parent)
{
    buildControls();
}

void frmDocVersions::buildControls()
{
    setWindowTitle(QStringLiteral("История на документ"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    lblDocName = new QLabel(QStringLiteral("История на "), this);
    lblDocName->setFont(QFont(QStringLiteral("Arial"), 8));
    // A long title goes on as many lines as it needs.
    lblDocName->setWordWrap(true);
    ListView1 = new QListWidget(this);
    // The focus given to the window goes to the list, so that the arrows choose a version.
    setFocusProxy(ListView1);
    cmdOpen = new QPushButton(QStringLiteral("Отвори"), this);
    cmdCompare = new QPushButton(QStringLiteral("Сравни"), this);
    cmdExit = new QPushButton(QStringLiteral("Отказ"), this);
    for (QPushButton *b : {cmdOpen, cmdCompare, cmdExit})
        FontLayout::setDesignMinimum(b, QSize(Twips::toPixels(1215), Twips::toPixels(375)));
    auto *buttons = new ButtonRow;
    buttons->setContentsMargins(Twips::toPixels(120), 0, Twips::toPixels(120), 0);
    buttons->setSpacing(Twips::toPixels(465));
    buttons->addLeft(cmdOpen);
    buttons->addLeft(cmdCompare);
    buttons->addRight(cmdExit);
    lblDocName->setContentsMargins(Twips::toPixels(60), 0, 0, 0);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(Twips::toPixels(120), Twips::toPixels(240), Twips::toPixels(60), Twips::toPixels(75));
    all->setSpacing(Twips::toPixels(165));
    all->addWidget(lblDocName);
    all->addWidget(ListView1, 1);
    all->addLayout(buttons);
    FontLayout::keepSize(this, QSize(Twips::toPixels(6195), Twips::toPixels(4110)), FontLayout::Sizing::Fixed);
    // Open and Compare act on the chosen version: without one they wait.
    cmdOpen->setEnabled(false);
    cmdCompare->setEnabled(false);

    // The row is -1 when nothing is current, as in an empty list; both buttons are then disabled.
    connect(ListView1, &QListWidget::currentRowChanged, this, [this](int row) {
        cmdOpen->setEnabled(row >= 0);
        cmdCompare->setEnabled(row >= 0);
    });
    connect(ListView1, &QListWidget::itemDoubleClicked, this, [this] { cmdOpen_Click(); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdCompare, &QPushButton::clicked, this, [this] { cmdCompare_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
}

// Returns true on every path: without a database, a document or a matching version the window
// still opens, with an empty list.
bool frmDocVersions::onLoad()
{
    cDB *db = ModStaticOptions::GetOptions().DB();
    QString title;
    std::optional<int32_t> act;
    if (db && dvi > 0) {
        // The left join keeps the version's row even when no dt row matches; the title is then
        // empty, but dti can still select the versions below.
        if (const auto row = db->GetSingleRow(QStringLiteral("SELECT tt, dti FROM dv LEFT JOIN dt ON dti=dt.id WHERE dv.id =")
                                                  + QString::number(dvi),
                                              std::nullopt, true)) {
            title = (*row)["tt"];
            dti = (*row)["dti"];
            act = ReferenceQueries::parseId(dti);
        }
    }
    // Done before the early returns below, so that the captions are set even when the list stays
    // empty.
    SetTexts(title);
    // Without a stored place it opens near its document, over the main window's working area.
    WindowPlacement::restore(this, placementKeys());
    if (!db || !act)
        return true;
    const DateFilter filter = DateFilter::current();
    // lawWhere() is joined straight onto the id, so it has to continue the WHERE clause by itself.
    // The highest vtd comes first, and dv orders the versions that share one.
    auto rs = db->ExecQuery(QStringLiteral("SELECT id, vtd, dv FROM dv WHERE dti = ") + QString::number(*act)
                                + filter.lawWhere() + QStringLiteral(" ORDER BY vtd DESC, dv DESC"),
                            true);
    if (!rs)
        return true;
    const QString sDV = Texts::Get(SettingKey::TXT_DVBR);
    const QString sOT = Texts::Get(SettingKey::TXT_OT);
    for (const cDBRow &r : rs->Rows()) {
        auto *item = new QListWidgetItem(ReferenceQueries::versionText(sDV, sOT, r["dv"], r["vtd"]));
        item->setData(Qt::UserRole, r["id"].toInt());
        ListView1->addItem(item);
    }
    return true;
}

void frmDocVersions::onUnload()
{
    // A window unloaded without having been loaded leaves the stored place as it was.
    if (isLoaded())
        WindowPlacement::save(this, placementKeys());
}

void frmDocVersions::SetTexts(const QString &title)
{
    setWindowIcon(QIcon());
    setWindowTitle(Texts::Get(SettingKey::TXT_DOCHISTORY_TITLE));
    lblDocName->setText(Texts::Get(SettingKey::TXT_DOCHISTORY_WHICH) + QLatin1Char(' ') + title);
    cmdCompare->setText(Texts::Get(SettingKey::TXT_DOCHISTORY_COMPARE));
    cmdOpen->setText(Texts::Get(SettingKey::TXT_OPEN));
    cmdExit->setText(Texts::Get(SettingKey::TXT_CANCEL));
}

// 0 stands for no choice; both callers take an id of 0 or less as nothing to do.
int32_t frmDocVersions::selectedVersion() const
{
    const QListWidgetItem *item = ListView1->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

bool frmDocVersions::cmdOpen_Click()
{
    const int32_t id = selectedVersion();
    MainWindowApi *main = MainWindow::get();
    if (id <= 0 || !main)
        return false;
    // The version comes in front: this window makes way for it (the Links menu shows it again).
    QPointer<frmDocVersions> self(this);
    main->docNavigate({id, QStringLiteral("1"), QStringLiteral("top"), QString()});
    // The window may be gone when docNavigate returns, so hide() runs only while self is still
    // set.
    if (self)
        hide();
    return true;
}

// Gives null when no version is chosen, or when the comparison window is destroyed before the
// return.
frmDocVersionsComp *frmDocVersions::cmdCompare_Click()
{
    const int32_t id = selectedVersion();
    if (id <= 0)
        return nullptr;
    // Override cursors stack, so this one needs the matching restore below. Processing events lets
    // it show before load() runs.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    QPointer<frmDocVersionsComp> w = new frmDocVersionsComp();
    // Both ids are in place before load(): the version this window was opened for, and the chosen
    // one.
    w->Rdvi = dvi;
    w->Ldvi = id;
    w->load();
    // The comparison comes in front: this window makes way for it (the Links menu shows it again).
    hide();
    w->showForm(false);
    w->focusForm();
    // Lets the new window paint before cboLeft_Click runs. A handler run here may also destroy it,
    // which clears w and skips that call.
    QCoreApplication::processEvents();
    QGuiApplication::restoreOverrideCursor();
    if (w)
        w->cboLeft_Click();
    return w;
}

void frmDocVersions::keyPressEvent(QKeyEvent *event)
{
    // Esc is used up here and does not reach VForm.
    if (event->key() == Qt::Key_Escape) {
        unload();
        return;
    }
    VForm::keyPressEvent(event);
}
