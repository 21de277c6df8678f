/*
 * Shows, edits and stores one note for the document shown in a document window. ShowFor finds or
 * makes the window and fills its fields, and load() then reads the note through onLoad. The
 * buttons, Escape and a loss of activation all end in unload(), where onQueryUnload compares the
 * box with sStartText and may ask or refuse. Two marks, bMessage and m_asking, keep the window
 * from closing under its own questions.
 */
#include "viewer/frmRemarks.h"

#include "core/ProgramState.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "viewer/DocumentNotes.h"
#include "viewer/InternalLink.h"
#include "library/DocumentKey.h"
#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "core/cDB.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "viewer/DocumentPage.h"
#include "platform/modMsgBox.h"

namespace {

QString text(const char *key)
{
    return Texts::Get(QString::fromLatin1(key));
}

} // namespace

frmRemarks::frmRemarks() : VForm(QStringLiteral("frmRemarks"), VForm::Floating)
{
    buildControls();
}

void frmRemarks::buildControls()
{
    setWindowTitle(QStringLiteral("Забележки"));
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    txt = new QPlainTextEdit(this);
    txt->setObjectName(QStringLiteral("txt"));
    // Tab moves on to the buttons instead of putting a tab character into the note.
    txt->setTabChangesFocus(true);
    Command1 = new QPushButton(QStringLiteral("Запиши"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Изчисти"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("Отказ"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addStretch(1);
    buttons->addWidget(Command3);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    auto *v = new QVBoxLayout(this);
    v->addWidget(lblCaption);
    v->addWidget(txt, 1);
    v->addLayout(buttons);
    resize(Twips::toPixels(5610), Twips::toPixels(3195));

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, &frmRemarks::Command2_Click);
    // Cancel does not drop changes silently: unload() still asks when the text differs from
    // sStartText.
    connect(Command3, &QPushButton::clicked, this, [this] { unload(); });
}

// Only type "1" uses the issue number. With issue 45 and date D the label reads " ( <TXT_dv> 45
// <TXT_OT> D )"; with type "2" it is just D.
QString frmRemarks::CaptionText(const QString &type, const QString &date, int16_t issue)
{
    if (type != QLatin1String("1"))
        return date;
    return QStringLiteral(" ( ") + text(SettingKey::TXT_dv) + QLatin1Char(' ') + QString::number(issue)
           + QLatin1Char(' ') + text(SettingKey::TXT_OT) + QLatin1Char(' ') + date + QStringLiteral(" )");
}

frmRemarks *frmRemarks::ShowFor(DocumentPage *doc)
{
    if (!doc)
        return nullptr;
    const DocumentPage::Identity page = doc->pageIdentity();
    bool ok = false;
    const int32_t id = DocumentKey::IdOf(page.key).toInt(&ok);
    if (!ok || id <= 0)
        return nullptr;
    // Held weakly because closing another notes window below may show a question, and the document
    // window can go while that is open.
    QPointer<VForm> target(doc->pageForm());
    // One notes window at a time: the open one goes first (it may ask about its changes).
    for (VForm *f : FormRegistry::byClass(QStringLiteral("frmRemarks"))) {
        auto *open = static_cast<frmRemarks *>(f);
        // Both must match: the same key shown in another document window gets a notes window of
        // its own.
        if (open->Tag == page.key && open->document() == doc) {
            open->focusForm();
            return open;
        }
        // A refused close, such as Cancel or a failed save, leaves the old window open and gives
        // up the new one.
        if (!open->unload())
            return nullptr;
    }
    if (!target)
        return nullptr;
    QPointer<frmRemarks> w = new frmRemarks();
    // These fields must be set before load(), since onLoad reads the note by sType and dvi and
    // builds the texts from the rest.
    w->dvi = id;
    w->sType = page.type;
    w->sTitle = page.title;
    w->sDate = page.date;
    w->iDV = page.issue;
    w->Tag = page.key;
    w->m_doc = doc;
    w->m_docForm = target;
    if (!w->load() || !w)
        return nullptr;
    w->showForm(false);
    // Centres the window on its owner: with the owner's centre at (500, 400) and a 300 by 200
    // notes window, rect().center() is (149, 99), so the corner goes to (351, 301).
    if (QWidget *owner = target ? target->window() : nullptr)
        w->move(owner->geometry().center() - w->rect().center());
    w->focusForm();
    w->txt->setFocus(Qt::OtherFocusReason);
    return w;
}

bool frmRemarks::onLoad()
{
    if (QWidget *main = VForm::mainWindow())
        setWindowIcon(main->windowIcon());
    oFontDlg().SetToForm(this, QString(), false);
    SetTexts();
    bMessage = false;
    cDB *db = ProgramState::userDb();
    bool ok = false;
    // Without a user database ok stays false, so that case ends in the same message as a failed
    // read.
    const QString note = db ? DocumentNotes::Read(*db, sType, dvi, &ok) : QString();
    if (!ok) {
        ++m_asking;
        modMsgBox::MessageBox(text(SettingKey::TXT_REMARKS_READ_ERROR), modMsgBox::vbCritical);
        --m_asking;
        return false;
    }
    // The starting text is set together with the box, so that closing an untouched note asks
    // nothing.
    sStartText = note;
    txt->setPlainText(note);
    return true;
}

void frmRemarks::SetTexts()
{
    setWindowTitle(text(SettingKey::TXT_REMARKS_TITLE) + QLatin1Char(' ') + sTitle);
    lblCaption->setText(CaptionText(sType, sDate, iDV));
    Command1->setText(text(SettingKey::TXT_REMARKS_SAVE));
    Command2->setText(text(SettingKey::TXT_REMARKS_CLEAR));
    Command3->setText(text(SettingKey::TXT_CANCEL));
}

// Shared by the save button, the clear button and the close check. A failure leaves sStartText
// alone, so the text still counts as changed.
bool frmRemarks::save()
{
    cDB *db = ProgramState::userDb();
    // Shown only when db is null: the && below then skips Save, which would otherwise get the
    // chance to fill in the error.
    QString error = QStringLiteral("Базата данни на потребителя не е отворена.");
    const QString note = txt->toPlainText();
    if (db && DocumentNotes::Save(*db, sType, dvi, note, &error)) {
        sStartText = note;
        if (DocumentPage *doc = document())
            doc->notesChanged();
        return true;
    }
    // The window may be destroyed while the message is up, so the counter is lowered only if it
    // still exists.
    QPointer<frmRemarks> self(this);
    ++m_asking;
    modMsgBox::MessageBox(text(SettingKey::TXT_REMARKS_SAVE_ERROR) + QStringLiteral("\r\n") + error,
                          modMsgBox::vbCritical);
    if (self)
        --m_asking;
    return false;
}

bool frmRemarks::Command1_Click()
{
    if (!save())
        return false;
    // An empty note is gone: the window stays open for a new one.
    if (!txt->toPlainText().isEmpty())
        unload();
    return true;
}

// Clearing goes through save() with an empty box. If that fails, the box gets back what it held
// before, unsaved edits included.
void frmRemarks::Command2_Click()
{
    QPointer<frmRemarks> self(this);
    bMessage = true;
    const int answer = modMsgBox::MessageBox(text(SettingKey::TXT_REMARKS_CLEAR_RUSURE),
                                             modMsgBox::vbYesNo | modMsgBox::vbQuestion);
    if (!self)
        return;
    // Must be lowered before unload() below, because onQueryUnload refuses to close while it is
    // set.
    bMessage = false;
    if (answer != modMsgBox::vbYes)
        return;
    const QString kept = txt->toPlainText();
    txt->clear();
    if (!save()) {
        txt->setPlainText(kept);
        return;
    }
    unload();
}

// Returns true to let the window close. Yes closes only if the save succeeds, No drops the
// changes, and Cancel brings the window back to the front.
bool frmRemarks::onQueryUnload()
{
    // A question of this window takes the activation; it must not close its own window.
    if (bMessage || m_asking > 0)
        return false;
    if (txt->toPlainText() == sStartText)
        return true;
    QPointer<frmRemarks> self(this);
    ++m_asking;
    const int answer = modMsgBox::MessageBox(text(SettingKey::TXT_REMARKS_CHANGES),
                                             modMsgBox::vbYesNoCancel | modMsgBox::vbQuestion);
    if (!self)
        return true;
    --m_asking;
    if (answer == modMsgBox::vbYes)
        return save();
    if (answer == modMsgBox::vbNo)
        return true;
    focusForm();
    return false;
}

void frmRemarks::onUnload()
{
    // The page is told before the pointers are cleared, as document() gives null afterwards.
    if (DocumentPage *doc = document())
        doc->notesChanged();
    m_doc = nullptr;
    m_docForm = nullptr;
}

void frmRemarks::changeEvent(QEvent *event)
{
    VForm::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible() || m_asking > 0 || bMessage)
        return;
    // Another window of the program took the activation: the notes window closes, after its
    // close check, once the activation has settled.
    QPointer<frmRemarks> self(this);
    // Everything is checked again when the timer fires: by then the window may be gone, active
    // again or showing a question.
    QTimer::singleShot(0, this, [self] {
        if (!self || self->property("vformGone").toBool() || self->isActiveWindow() || self->m_asking > 0
            || self->bMessage)
            return;
        if (QApplication::activeWindow() == nullptr)
            return; // another program took it
        self->unload();
    });
}

void frmRemarks::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        unload();
        return;
    }
    VForm::keyPressEvent(event);
}
