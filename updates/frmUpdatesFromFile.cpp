/*
 * Runs one package behind a modal form. ShowMeEx opens the package, shows the form and holds its
 * caller in a local event loop; the show event posts activate, which extracts the package inside
 * that loop. Signals of the run update the status line, the bar and the percentage. The loop ends
 * only when the form is hidden and the work is over, so m_working, m_inShow and the run's stopFlag
 * decide what Stop, Escape and the close box do. Nested loops may outlive the form, hence the
 * QPointer tests after them.
 */
#include "updates/frmUpdatesFromFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "core/Clock.h"
#include "core/Decl.h"
#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "updates/UpdatesFolder.h"
#include "updates/frmUpdatesFromInet.h"
#include "platform/modMsgBox.h"

namespace {

QString cancelText()
{
    return Texts::Replace(Texts::Get(SettingKey::TXT_UPDATE_FILE_CANCEL), QStringLiteral("%s"),
                          QStringLiteral("vud update"));
}

} // namespace

frmUpdatesFromFile::frmUpdatesFromFile(QWidget *parent) : VForm(QStringLiteral("frmUpdatesFromFile"), Dialog, parent)
{
    setFixedSize(Twips::toPixels(4545), Twips::toPixels(1440));
    lblStatus = new QLabel(this);
    lblStatus->setGeometry(Twips::rect(180, 240, 4215, 195));
    lblStatus->setWordWrap(true);
    pb = new QProgressBar(this);
    pb->setGeometry(Twips::rect(135, 510, 4275, 315));
    pb->setRange(0, 100);
    pb->setValue(0);
    pb->setTextVisible(false);
    lbUpdates = new QLabel(QStringLiteral("0%"), this);
    lbUpdates->setGeometry(Twips::rect(1545, 930, 975, 285));
    lbUpdates->setAlignment(Qt::AlignCenter);
    cmdStop = new QPushButton(QStringLiteral("Отказ"), this);
    cmdStop->setGeometry(Twips::rect(3270, 915, 1155, 375));
    connect(cmdStop, &QPushButton::clicked, this, &frmUpdatesFromFile::cmdStop_Click);
}

frmUpdatesFromFile::~frmUpdatesFromFile()
{
    // Disconnected first, so that nothing reported while closing reaches the handlers of a form
    // being torn down.
    if (m_Zip) {
        m_Zip->disconnect(this);
        m_Zip->Close();
    }
}

bool frmUpdatesFromFile::onLoad()
{
    oFontDlg().SetToForm(this, QString(), false);
    setWindowIcon(QIcon());
    setWindowTitle(Texts::Get(SettingKey::TXT_UPDATE_FILE_TITLE));
    lblStatus->setText(QString());
    cmdStop->setText(Texts::Get(SettingKey::TXT_CANCEL));
    fitStatus();
    return true;
}

void frmUpdatesFromFile::fitStatus()
{
    // The status line wraps, and the window grows below it until all of it shows in the
    // user's font.
    const int designHeight = Twips::toPixels(195);
    // The font's line height keeps room for one line when the text is empty. With a design height
    // of 13 pixels and 39 needed, grow is 26, and the bar, the percentage, the button and the
    // bottom edge all move down by 26.
    const int needed = std::max({designHeight, lblStatus->heightForWidth(lblStatus->width()), lblStatus->fontMetrics().height()});
    const int grow = needed - designHeight;
    lblStatus->resize(lblStatus->width(), needed);
    // Positions are counted from the design values, not from the current ones, so repeated calls
    // do not add up and a shorter text shrinks the window again.
    pb->move(pb->x(), Twips::toPixels(510) + grow);
    lbUpdates->move(lbUpdates->x(), Twips::toPixels(930) + grow);
    cmdStop->move(cmdStop->x(), Twips::toPixels(915) + grow);
    setFixedSize(Twips::toPixels(4545), Twips::toPixels(1440) + grow);
}

// Creates the run and its connections on first use. ShowMeEx resets m_Zip, so a reference from an
// earlier call must not be kept across it.
PackageRun &frmUpdatesFromFile::run()
{
    if (!m_Zip) {
        m_Zip = std::make_unique<PackageRun>(*ModStaticOptions::GetOptions().DB(), PackageRun::KeyModulusSetting());
        connect(m_Zip.get(), &PackageRun::statusChanged, this, [this](const QString &text) {
            lblStatus->setText(text);
            fitStatus();
            // Painted at once, without waiting for control to return to the event loop.
            lblStatus->repaint();
        });
        connect(m_Zip.get(), &PackageRun::progressChanged, this, [this](int percent) {
            pb->setValue(std::clamp(percent, 0, 100));
            lbUpdates->setText(QString::number(percent) + QStringLiteral(" %"));
            lbUpdates->repaint();
        });
        connect(m_Zip.get(), &PackageRun::workStepDone, this, &frmUpdatesFromFile::CloseIfDone);
    }
    return *m_Zip;
}

bool frmUpdatesFromFile::ApplyUpdateFile(const QString &strFile)
{
    return run().ApplyMember(strFile);
}

void frmUpdatesFromFile::ShowMe(QWidget *parent)
{
    QPointer<frmUpdatesFromFile> self(this);
    const QString file = QFileDialog::getOpenFileName(parent, Texts::Get(SettingKey::TXT_UPDATE_FILE_CHOOSEFILE),
                                                      QString(), QStringLiteral("Varnika update(*.vud *.VUD)"));
    if (!self)
        return;
    if (file.isEmpty()) {
        modMsgBox::MessageBox(cancelText(), 64, QString::fromLatin1(modMsgBox::kAppTitleMarker));
        if (self)
            unload();
        return;
    }
    ShowMeEx(parent, file, false);
}

int frmUpdatesFromFile::ShowMeEx(QWidget *parent, const QString &strFile, bool bAutoClose, bool *outOfOrder)
{
    if (outOfOrder)
        *outOfOrder = false;
    if (strFile.isEmpty())
        return 0;
    QPointer<frmUpdatesFromFile> self(this);
    m_inShow = true;
    m_activated = false;
    m_package = strFile;
    m_autoClose = bAutoClose;
    // A new run for each package: no counters, error state or status text carry over from the last
    // one.
    m_Zip.reset();
    // What an update cut short left in the folder the package is unpacked into goes first.
    UpdatesFolder::RemoveLeftovers(strFile);
    PackageRun &r = run();
    r.stopFlag = false;
    r.appliedCount = 0;
    pb->setRange(0, 100);
    pb->setValue(0);
    // Loaded before Open, because onLoad blanks the status line and would wipe what Open reports
    // there.
    load();

    if (r.Open(m_package)) {
        showForm(true);
        if (QWidget *owner = parent ? parent : VForm::mainWindow())
            move(owner->geometry().center() - rect().center());
        QEventLoop loop;
        // Set before the loop starts, so that hideEvent and activate can end it through
        // endModalWhenDone.
        m_modal = &loop;
        loop.exec();
        m_modal = nullptr;
    } else {
        // The reader has said what is wrong with which file.
        const QString reason = r.statusText();
        modMsgBox::MessageBox(reason.isEmpty() || !r.hadZipError ? cancelText() : reason, 48,
                              QString::fromLatin1(modMsgBox::kAppTitleMarker));
    }
    if (!self)
        return 0;
    r.Close();
    // Only an auto-closing call deletes the package; ShowMe passes false, so a file the user
    // picked stays.
    if (!m_package.isEmpty() && m_autoClose)
        QFile::remove(m_package);
    // A package counts as applied only when every member of it was.
    const int result = r.stopFlag ? -1 : (r.allApplied() ? r.appliedCount : 0);
    if (outOfOrder)
        *outOfOrder = r.outOfOrderMembers > 0;
    // The opener shows this dialog's last status, so it is copied while the label still exists.
    if (auto *inet = qobject_cast<frmUpdatesFromInet *>(parent))
        inet->lblStatus->setText(lblStatus->text());
    // Cleared before unload: while it is set, onQueryUnload only hides the form and refuses.
    m_inShow = false;
    unload();
    return result;
}

void frmUpdatesFromFile::showEvent(QShowEvent *event)
{
    VForm::showEvent(event);
    // The zero timer lets the show finish first; the timer is dropped if the form is destroyed
    // before it fires.
    if (!m_activated)
        QTimer::singleShot(0, this, &frmUpdatesFromFile::activate);
}

void frmUpdatesFromFile::hideEvent(QHideEvent *event)
{
    VForm::hideEvent(event);
    endModalWhenDone();
}

void frmUpdatesFromFile::activate()
{
    QCoreApplication::processEvents();
    // Tested after processEvents, since a second posted activate may have run there; the package
    // is extracted once.
    if (m_activated || !m_Zip)
        return;
    m_activated = true;
    m_working = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool finished = m_Zip->Extract(UpdatesFolder::path());
    QApplication::restoreOverrideCursor();
    m_working = false;
    // A reader that stopped without saying why (a spanned archive) still gets a line.
    if (!finished && !m_Zip->hadZipError && m_Zip->committedMembers + m_Zip->failedMembers == 0)
        lblStatus->setText(Texts::Get(SettingKey::TXT_UPDATE_FILE_CANTAPPLY));
    // A form hidden during the work could not end the loop from hideEvent, as m_working was still
    // set; this call ends it.
    endModalWhenDone();
}

// Also serves the button once it reads as Close: the flag is set then too, so ShowMeEx returns -1
// even after all members were applied.
void frmUpdatesFromFile::cmdStop_Click()
{
    if (m_Zip)
        m_Zip->stopFlag = true;
    QPointer<frmUpdatesFromFile> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return;
    QEventLoop wait;
    QTimer::singleShot(Clock::interval(200), &wait, &QEventLoop::quit);
    wait.exec();
    if (self)
        CloseIfDone();
}

void frmUpdatesFromFile::CloseIfDone()
{
    cmdStop->setText(QStringLiteral("Затвори"));
    // Without auto-close or a stop the form stays open, so the user can read the final status.
    if (isVisible() && (m_autoClose || (m_Zip && m_Zip->stopFlag)))
        hide();
}

void frmUpdatesFromFile::endModalWhenDone()
{
    if (m_modal && !m_working && !isVisible())
        m_modal->quit();
}

bool frmUpdatesFromFile::onQueryUnload()
{
    // Closing while a package is applied acts as Stop; during ShowMeEx the dialog
    // only hides, and ShowMeEx unloads it when the work is over.
    if (m_working && m_Zip)
        m_Zip->stopFlag = true;
    if (m_inShow) {
        hide();
        return false;
    }
    return true;
}

void frmUpdatesFromFile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // During the work Escape is the Stop button; otherwise it closes the form without setting
        // stopFlag, and the applied count is kept.
        if (m_working)
            cmdStop_Click();
        else
            close();
        return;
    }
    VForm::keyPressEvent(event);
}
