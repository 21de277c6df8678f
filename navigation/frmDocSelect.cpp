/*
 * Lists the open document windows, lets the user mark some and hands the marked rows to the
 * caller. pick() makes the dialog, and exec() shows it and runs an event loop of its own until a
 * button handler sets m_done and hides it. The answer is then read from the list widget itself, so
 * cancelling works by emptying the list. Other code runs during that wait and may destroy the
 * dialog, so guarded pointers are tested afterwards.
 */
#include "navigation/frmDocSelect.h"

#include <QApplication>

#include "core/ProgramState.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "navigation/FolderListing.h"
#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "core/cDB.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "viewer/frmDocument.h"

namespace {
// The static lives inside the function, so it is built on first use and doesn't depend on the
// order in which other files set up their globals.
frmDocSelect::PickHook &pickHook()
{
    static frmDocSelect::PickHook h;
    return h;
}
} // namespace

frmDocSelect::frmDocSelect() : VForm(QStringLiteral("frmDocSelect"), VForm::Dialog)
{
    buildControls();
}

// The captions given here hold only until onLoad() replaces them with the stored texts.
void frmDocSelect::buildControls()
{
    setWindowTitle(QStringLiteral("Добави документ"));
    setWindowIcon(QIcon());
    resize(Twips::toPixels(7050), Twips::toPixels(3915));
    auto *v = new QVBoxLayout(this);
    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    v->addWidget(ListView1, 1);
    auto *row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Изберете желаните от Вас документи."), this);
    Label1->setTextFormat(Qt::PlainText);
    OKButton = new QPushButton(QStringLiteral("ОК"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отказ"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    row->addWidget(Label1, 1);
    row->addWidget(OKButton);
    row->addWidget(CancelButton);
    v->addLayout(row);
    connect(OKButton, &QPushButton::clicked, this, &frmDocSelect::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmDocSelect::CancelButton_Click);
    // A plain double click leaves just the clicked row selected, so it picks that one document.
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &frmDocSelect::OKButton_Click);
}

QList<PickedDocument> frmDocSelect::rowsOfOpenDocuments(cDB &mainDb, const QString &preSelect)
{
    QList<PickedDocument> out;
    const FolderListing::Words words = FolderListing::Words::fromSettings();
    for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocument"))) {
        auto *doc = qobject_cast<frmDocument *>(f);
        // A window without a key has nothing that could be filed, so it gets no row.
        if (!doc || doc->Tag.isEmpty())
            continue;
        PickedDocument r;
        r.key = doc->Tag;
        r.text = doc->Title;
        r.tag = doc->sType;
        if (r.key.startsWith(QLatin1Char('V'))) {
            bool ok = false;
            // The id follows the one-letter prefix: "V123" gives 123. If the rest is no number,
            // the title stays as it is.
            const int32_t verid = r.key.mid(1).toInt(&ok);
            // A version window's title already names its issue (" ДВ. 45 от ..."): it is not said twice.
            const QString issue = ok ? FolderListing::issuePart(mainDb, verid, words) : QString();
            const QString dv = ok ? mainDb.GetSingleValue(QStringLiteral("SELECT dv FROM dv WHERE id=") + QString::number(verid),
                                                          QString(), false)
                                        .toString()
                                  : QString();
            // The words on both sides of the number make the match exact: for dv "4" the search
            // text is " ДВ. 4 от ", which a title with " ДВ. 45 от " doesn't contain.
            const bool named = !dv.isEmpty() && r.text.contains(QStringLiteral(" ДВ. ") + dv + QStringLiteral(" от "));
            if (!issue.isEmpty() && !named)
                r.text += QStringLiteral(" - ") + issue;
        }
        r.selected = !preSelect.isEmpty() && preSelect == r.key;
        out.append(r);
    }
    return out;
}

bool frmDocSelect::onLoad()
{
    oFontDlg().SetToForm(this);
    setWindowIcon(QIcon());
    setWindowTitle(Texts::Replace(Texts::Get(SettingKey::TXT_FAVORITES_ADDDOC_DOCSELECT_TITLE), QStringLiteral("%s"),
                                  sAddTo));
    OKButton->setText(Texts::Get(SettingKey::TXT_OK));
    CancelButton->setText(Texts::Get(SettingKey::TXT_CANCEL));
    // The list is hidden while it fills, which spares a repaint for each row.
    ListView1->setVisible(false);
    ListView1->clear();
    cDB *db = ProgramState::mainDb();
    if (db) {
        for (const PickedDocument &r : rowsOfOpenDocuments(*db, preSelect)) {
            auto *item = new QListWidgetItem(r.text, ListView1);
            item->setData(Qt::UserRole, r.key);
            item->setData(Qt::UserRole + 1, r.tag);
            // The constructor above has already put the item into the list. An item outside a list
            // can't be selected.
            item->setSelected(r.selected);
        }
    }
    ListView1->setVisible(true);
    return true;
}

QList<PickedDocument> frmDocSelect::rows() const
{
    QList<PickedDocument> out;
    for (int i = 0; i < ListView1->count(); ++i) {
        const QListWidgetItem *item = ListView1->item(i);
        out.append({item->data(Qt::UserRole).toString(), item->text(), item->data(Qt::UserRole + 1).toString(),
                    item->isSelected()});
    }
    return out;
}

void frmDocSelect::OKButton_Click()
{
    // The rows stay untouched, since exec() reads the selection after the loop ends.
    m_done = true;
    hide();
}

void frmDocSelect::CancelButton_Click()
{
    // With no rows left, exec() finds nothing selected, though m_done is set just as for OK.
    ListView1->clear();
    m_done = true;
    hide();
}

void frmDocSelect::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CancelButton_Click();
        return;
    }
    // Enter is OK's (the default button), or the button that has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (CancelButton->hasFocus())
            CancelButton_Click();
        else
            OKButton_Click();
        return;
    }
    VForm::keyPressEvent(event);
}

QList<PickedDocument> frmDocSelect::exec()
{
    QPointer<frmDocSelect> self(this);
    // The window that asked takes the activation back afterwards (a window manager would
    // give it to the main window).
    QPointer<QWidget> asker = QApplication::activeWindow();
    if (!isLoaded())
        load();
    // Reset on each run, or a second exec() on the same dialog would end at once.
    m_done = false;
    if (QWidget *owner = VForm::mainWindow())
        move(owner->geometry().center() - rect().center());
    showForm(true);
    // WaitForMoreEvents sleeps until something happens, so the loop doesn't spin. self is tested
    // first because the other conditions read the object, which may have been deleted by the
    // events just run.
    while (self && !m_done && self->isVisible() && !self->property("vformGone").toBool())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    if (asker && asker != self)
        takeActivationBack(asker);
    QList<PickedDocument> picked;
    // Closed with its close box: nothing is filed.
    if (self && m_done && !self->property("vformGone").toBool())
        for (const PickedDocument &r : rows())
            if (r.selected)
                picked.append(r);
    return picked;
}

void frmDocSelect::setPickHook(PickHook hook)
{
    pickHook() = std::move(hook);
}

QList<PickedDocument> frmDocSelect::pick(const QString &sAddTo, const QString &preSelect)
{
    // The hook gets the folder name only; preSelect isn't passed on.
    if (pickHook())
        return pickHook()(sAddTo);
    auto *dlg = new frmDocSelect;
    dlg->sAddTo = sAddTo;
    dlg->preSelect = preSelect;
    // The dialog may already be gone when exec() returns, and unload() must not be called on it
    // then.
    QPointer<frmDocSelect> guard(dlg);
    const QList<PickedDocument> picked = dlg->exec();
    if (guard)
        guard->unload();
    return picked;
}
