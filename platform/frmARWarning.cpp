/*
 * Warns the user before a PDF form is opened and reports whether to go on. Ask is the entry point:
 * it checks the stored option, creates the window over the main window and runs ShowModal, which
 * waits in its own event loop. A button stores the check box, sets iResult and hides the window.
 * Hiding or destroying the window quits that loop through m_loop, and ShowModal then returns
 * iResult, or -1 when the window is gone.
 */
#include "platform/frmARWarning.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/SettingKeys.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"

namespace {

const QString kOption = SettingKey::OPT_ARWARNING;

} // namespace

frmCheckDialog::frmCheckDialog(QWidget *parent) : VForm(QStringLiteral("frmCheckDialog"), VForm::Dialog, parent)
{
    setWindowTitle(QStringLiteral("Внимание"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // 6030 x 2760 twips (fitToContent).

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    lblContent = new QLabel(this);
    lblContent->setWordWrap(true);
    lblContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chkDontShow = new QCheckBox(QStringLiteral("Не показвай този прозорец повече"), this);
    CancelButton = new QPushButton(QStringLiteral("Отказ"), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);

    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(lblContent, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkDontShow);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    buttons->addWidget(OKButton);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addLayout(buttons);

    fitToContent();

    connect(OKButton, &QPushButton::clicked, this, &frmCheckDialog::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmCheckDialog::CancelButton_Click);
}

frmCheckDialog::~frmCheckDialog()
{
    // Destroying the window during ShowModal must still end the wait, or its loop would run on
    // with nothing left to quit it.
    if (m_loop)
        m_loop->quit();
}

QString frmCheckDialog::ContentText()
{
    return QStringLiteral("За да можете да попълвате формулярите и образците на кирилица трябва да инсталирате "
                          "Acrobat Reader 5CE от менюто “помощ”.")
        + QStringLiteral("\r\n\r\n")
        + QStringLiteral("Ако на компютъра Ви е инсталирана друга версия на Acrobat Reader първо деинсталирайте нея.");
}

bool frmCheckDialog::onLoad()
{
    iResult = -1;
    lblContent->setText(ContentText());
    // Text and font go in before fitToContent, because both change the size the layout asks for.
    oFontDlg().SetToForm(this, QString(), false);
    chkDontShow->setEnabled(true);
    fitToContent();
    return true;
}

void frmCheckDialog::fitToContent()
{
    // The design size, wider when the font needs it: the check box's text and both buttons
    // share the bottom row and must not be cut.
    QSize want(402, 184);
    if (layout()) {
        // Brings the layout up to date first, so the minimum reflects the current text and font.
        // Each dimension grows on its own: a minimum of 450 x 170 gives 450 x 184.
        layout()->activate();
        want = want.expandedTo(layout()->totalMinimumSize());
    }
    setFixedSize(want);
}

void frmCheckDialog::storeChoice()
{
    // An unticked box writes nothing. Both buttons come through here, so ticking the box and
    // pressing "Отказ" also silences later warnings.
    if (chkDontShow->isChecked())
        ModStaticOptions::GetOptions().setDBProperty(kOption, QStringLiteral("0"));
}

void frmCheckDialog::OKButton_Click()
{
    storeChoice();
    iResult = 1;
    hide();
}

void frmCheckDialog::CancelButton_Click()
{
    storeChoice();
    iResult = 2;
    hide();
}

void frmCheckDialog::hideEvent(QHideEvent *event)
{
    VForm::hideEvent(event);
    if (m_loop)
        m_loop->quit();
}

int16_t frmCheckDialog::ShowModal()
{
    if (!isLoaded() && !load())
        return iResult;
    QPointer<frmCheckDialog> self(this);
    QEventLoop loop;
    m_loop = &loop;
    showForm(true);
    // A window already hidden by now has sent its hideEvent, and a quit before exec is lost, so
    // entering the loop would wait for good.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    // The window may have been deleted while the loop ran; no member may be touched before this
    // test.
    if (!self)
        return -1;
    // The loop is a local of this call, so a later hide or the destructor must not find its
    // address.
    m_loop = nullptr;
    return iResult;
}

bool frmCheckDialog::WarningWanted()
{
    return ModStaticOptions::GetOptions().DBProperty(kOption) != QLatin1String("0");
}

int16_t frmCheckDialog::Ask()
{
    if (!WarningWanted())
        return 1;
    QPointer<frmCheckDialog> dlg = new frmCheckDialog(VForm::mainWindow());
    const int16_t result = dlg->ShowModal();
    // The result was copied beforehand, since dlg may already be null here.
    if (dlg)
        dlg->unload();
    QCoreApplication::processEvents();
    return result;
}
