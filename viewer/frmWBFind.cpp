/*
 * Searches the text of an open document, stepping from hit to hit up or down. ShowFindInDocument
 * reuses the open find window or loads a new one, and ShowMe points it at the document and may run
 * the first search at once. Each search goes through cmdFind_Click to m_find, which holds the
 * document until onUnload lets it go. The last searched text is kept in ProgramState, so it
 * outlives the window.
 */
#include "viewer/frmWBFind.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/HtmlView.h"
#include "core/ProgramState.h"
#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "platform/MainWindow.h"
#include "platform/modMsgBox.h"

namespace {

QString text(const char *key)
{
    return Texts::Get(QString::fromLatin1(key));
}

// The word of the last one-word search, the first thing to look for.
QString searchKeyword()
{
    // Without a main window there is no keyword, and ShowMe then falls back to the last searched
    // text.
    MainWindowApi *m = MainWindow::get();
    return m ? m->searchKeyword() : QString();
}

} // namespace

frmWBFind::frmWBFind() : VForm(QStringLiteral("frmWBFind"), VForm::Dialog)
{
    buildControls();
}

void frmWBFind::buildControls()
{
    setWindowTitle(QStringLiteral("Локално търсене"));
    Label1 = new QLabel(QStringLiteral("Виж за:"), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    Label1->setBuddy(txtFind);
    cmdFind = new QPushButton(QStringLiteral("Търси"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdFind->setDefault(true);
    cmdFind->setAutoDefault(true);
    // Stays off while the box is empty; txtFind_Change switches it with the text.
    cmdFind->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Отказ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    fraDirection = new QGroupBox(QStringLiteral("Посока"), this);
    // Index 0 is up and 1 is down. Sharing fraDirection as parent makes the two exclusive, so
    // checking one clears the other.
    optDirection[0] = new QRadioButton(QStringLiteral("Нагоре"), fraDirection);
    optDirection[1] = new QRadioButton(QStringLiteral("Надолу"), fraDirection);
    optDirection[1]->setChecked(true);
    auto *dir = new QHBoxLayout(fraDirection);
    dir->addWidget(optDirection[0]);
    dir->addWidget(optDirection[1]);
    chkWholeWord = new QCheckBox(QStringLiteral("Сравнявай по цели думи"), this);
    chkMatchCase = new QCheckBox(QStringLiteral("Разлика малки големи букви"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtFind, 0, 1, 1, 2);
    grid->addWidget(cmdFind, 0, 3);
    auto *checks = new QVBoxLayout;
    checks->addWidget(chkWholeWord);
    checks->addWidget(chkMatchCase);
    checks->addStretch(1);
    grid->addLayout(checks, 1, 0, 1, 2);
    grid->addWidget(fraDirection, 1, 2, Qt::AlignTop);
    grid->addWidget(cmdCancel, 1, 3, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    resize(Twips::toPixels(6120), Twips::toPixels(1575));

    connect(cmdFind, &QPushButton::clicked, this, &frmWBFind::cmdFind_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWBFind::cmdCancel_Click);
    connect(txtFind, &QLineEdit::textChanged, this, &frmWBFind::txtFind_Change);
    // Enter is the find button's (the default button of the window).
    connect(txtFind, &QLineEdit::returnPressed, this, [this] {
        // Enter follows the state of the button, so it does nothing in an empty box.
        if (cmdFind->isEnabled())
            cmdFind_Click();
    });
}

bool frmWBFind::onLoad()
{
    oFontDlg().SetToForm(this, QString(), false);
    SetTexts();
    return true;
}

void frmWBFind::SetTexts()
{
    setWindowTitle(QStringLiteral("Търсене в текущия документ"));
    Label1->setText(text(SettingKey::TXT_LOCALSEARCH_LOOKFOR));
    cmdFind->setText(text(SettingKey::TXT_LOCALSEARCH_SEARCH));
    cmdCancel->setText(text(SettingKey::TXT_CANCEL));
    fraDirection->setTitle(text(SettingKey::TXT_LOCALSEARCH_DIRECTION));
    optDirection[0]->setText(text(SettingKey::TXT_LOCALSEARCH_UP));
    optDirection[1]->setText(text(SettingKey::TXT_LOCALSEARCH_DOWN));
    chkWholeWord->setText(text(SettingKey::TXT_LOCALSEARCH_WHOLEWORDS));
    chkMatchCase->setText(text(SettingKey::TXT_LOCALSEARCH_CASESENS));
}

// Gives null when there is no document or a new window fails to load. A window already open is not
// loaded again, only pointed at the new document.
frmWBFind *frmWBFind::ShowFindInDocument(HtmlDocument *document, QWidget *owner)
{
    if (!document)
        return nullptr;
    frmWBFind *f = nullptr;
    const auto open = FormRegistry::byClass(QStringLiteral("frmWBFind"));
    if (!open.isEmpty()) {
        f = static_cast<frmWBFind *>(open.first());
    } else {
        f = new frmWBFind();
        if (!f->load())
            return nullptr;
    }
    f->ShowMe(document, owner, searchKeyword());
    return f;
}

void frmWBFind::ShowMe(HtmlDocument *document, QWidget *owner, const QString &keyword)
{
    m_owner = owner;
    m_find.setDocument(document);
    if (HtmlView *view = document ? document->view() : nullptr) {
        // The hit stays marked while the find window has the focus.
        QPalette pal = view->palette();
        // Qt paints the selection of an unfocused window with the inactive colours, so these are
        // made equal to the active ones.
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
        view->setPalette(pal);
        // The find window goes with the page it searches.
        disconnect(m_viewGone);
        m_viewGone = connect(view, &QObject::destroyed, this, [this] { unload(); });
    }
    // Setting the same text again sends no textChanged, so a "next" caption left from earlier use
    // has to be reset here and not just in txtFind_Change.
    cmdFind->setText(text(SettingKey::TXT_LOCALSEARCH_SEARCH));
    optDirection[1]->setChecked(true);
    // A keyword is searched for straight away further down, while the last searched text is only
    // put into the box for the user to start.
    txtFind->setText(keyword.isEmpty() ? ProgramState::instance().sLastFind : keyword);
    QPointer<frmWBFind> self(this);
    showForm(true);
    if (QWidget *o = m_owner ? m_owner->window() : nullptr)
        move(o->geometry().center() - rect().center());
    if (!self)
        return;
    if (!keyword.isEmpty())
        cmdFind_Click();
    // The first search may have shown its "complete" message, during which the window can go, so
    // it is checked a second time. Selecting the text lets typing replace it.
    if (self) {
        activateWindow();
        txtFind->setFocus(Qt::ActiveWindowFocusReason);
        txtFind->selectAll();
    }
}

// Runs one step of the search with the current direction and options. It serves the button, Enter
// and the first search of ShowMe, so it checks for an empty text and a missing document itself.
void frmWBFind::cmdFind_Click()
{
    const QString what = txtFind->text();
    if (what.isEmpty() || !m_find.document())
        return;
    const PageFind::Direction direction = optDirection[0]->isChecked() ? PageFind::Up : PageFind::Down;
    const bool hit = m_find.step(what, direction, chkWholeWord->isChecked(), chkMatchCase->isChecked());
    // Remembered whether or not there was a hit, so a failed search is offered again too.
    ProgramState::instance().sLastFind = what;
    if (hit) {
        // Only the caption changes, as the next click runs this same method. After a hit for "tax"
        // it reads as next, and typing "taxe" turns it back.
        cmdFind->setText(text(SettingKey::TXT_LOCALSEARCH_NEXT));
        return;
    }
    QPointer<frmWBFind> self(this);
    modMsgBox::MessageBox(text(SettingKey::TXT_LOCALSEARCH_COMPLETE), modMsgBox::vbExclamation | modMsgBox::vbOKOnly);
    if (self)
        txtFind->setFocus(Qt::OtherFocusReason);
}

// An emptied box disables the button but leaves its caption, which is reset with the next
// character typed.
void frmWBFind::txtFind_Change()
{
    const bool any = !txtFind->text().isEmpty();
    cmdFind->setEnabled(any);
    if (any)
        cmdFind->setText(text(SettingKey::TXT_LOCALSEARCH_SEARCH));
}

void frmWBFind::cmdCancel_Click()
{
    // Forgetting the keyword keeps the next opening from searching for it at once. An unload
    // caused by the page going away skips this step and leaves the keyword in place.
    if (MainWindowApi *m = MainWindow::get())
        m->clearSearchKeyword();
    unload();
}

void frmWBFind::keyPressEvent(QKeyEvent *event)
{
    // Escape takes the Cancel path and not a bare unload(), so the keyword is cleared here as
    // well.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    VForm::keyPressEvent(event);
}

void frmWBFind::changeEvent(QEvent *event)
{
    VForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Coming back to the window marks the hit again, but only while there is a text to search
        // for.
        if (!txtFind->text().isEmpty())
            m_find.reselect();
        txtFind->setFocus(Qt::ActiveWindowFocusReason);
        txtFind->selectAll();
    }
}

void frmWBFind::onUnload()
{
    // With the document let go, a late call of cmdFind_Click returns before it searches.
    m_find.setDocument(nullptr);
}
