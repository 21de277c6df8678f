#include "navigation/DocumentOpener.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "library/DocumentKey.h"
#include "navigation/OutsidePrograms.h"
#include "core/ProgramState.h"
#include "library/StoredFiles.h"
#include "platform/VForm.h"
#include "platform/frmARWarning.h"
#include "viewer/frmDocument.h"
#include "navigation/frmMain.h"
#include "core/modFunctions.h"
#include "platform/modMsgBox.h"

namespace DocumentOpener {

namespace {

const QString kErrorTitle = QStringLiteral("Грешка");

// Stops the caption animation however the opener ends.
struct LoadingTimer {
    LoadingTimer() { set(true); }
    ~LoadingTimer() { set(false); }
    static void set(bool on)
    {
        if (hooks().setLoadingTimer) {
            hooks().setLoadingTimer(on);
            return;
        }
        frmMain *m = frmMain::instance();
        if (!m || !m->Timer1)
            return;
        if (on)
            m->Timer1->start();
        else
            m->Timer1->stop();
    }
};

void restoreIfMinimised(frmDocument *doc)
{
    QWidget *frame = doc->subWindow() ? static_cast<QWidget *>(doc->subWindow()) : static_cast<QWidget *>(doc);
    if (frame->isMinimized())
        frame->showNormal();
}

void callLocalFind(frmDocument *doc)
{
    if (hooks().callLocalFind) {
        hooks().callLocalFind(doc);
        return;
    }
    doc->callLocalFind();
}

} // namespace

Hooks &hooks()
{
    static Hooks h;
    return h;
}

QString CannotOpenFileText()
{
    return QStringLiteral("Не мога да отворя файла.");
}

QString OpenFailedText()
{
    return QStringLiteral("Грешка при отварянето!");
}

int16_t openStoredForm(int32_t lid, QString &sTag, const QString &openFailText)
{
    cDB *db = ProgramState::mainDb();
    sTag = db ? StoredFiles::getOutOfDB(*db, lid) : QString();
    QCoreApplication::processEvents();
    if (sTag.isEmpty()) {
        modMsgBox::MessageBox(CannotOpenFileText(), modMsgBox::vbOKOnly | modMsgBox::vbExclamation, kErrorTitle);
        return 0;
    }
    int16_t answer = 1;
    if (frmCheckDialog::WarningWanted())
        answer = hooks().askArWarning ? hooks().askArWarning() : frmCheckDialog::Ask();
    if (answer != 1)
        return 1;
    QCoreApplication::processEvents();
    const int16_t opened = hooks().openInAR ? hooks().openInAR(sTag) : OutsidePrograms::openInAR(sTag);
    if (opened != 0)
        return 1;
    modMsgBox::MessageBox(openFailText, modMsgBox::vbOKOnly, kErrorTitle);
    modFunctions::DeleteFiles(sTag);
    return 0;
}

int16_t docNavigate(const DocumentRequest &request, QString *storedFormPath)
{
    if (request.type == QLatin1String("7")) {
        QString path;
        const int16_t result = openStoredForm(request.id, path, OpenFailedText());
        if (storedFormPath)
            *storedFormPath = path;
        return result;
    }

    LoadingTimer timer;
    const QString key = DocumentKey::Make(request.type, request.id);
    QPointer<frmDocument> doc(qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), key)));
    if (!doc) {
        doc = new frmDocument();
        doc->showForm(false);
        // A build that fails closes its window with buildFinished(false); a window
        // closed by the user while it builds ends without it.
        bool refused = false;
        const QMetaObject::Connection watch =
            QObject::connect(doc, &frmDocument::buildFinished, doc, [&refused](bool ok) { refused = !ok; });
        const bool built = doc->BuildDocument2(request.id, request.type, false);
        QObject::disconnect(watch);
        QCoreApplication::processEvents();
        if (built && doc)
            doc->SelectTreeid(request.anchor);
        // A window that could not be built has closed itself: say why, unless the
        // program is closing.
        if (!built && refused && !ProgramState::instance().bClosing)
            modMsgBox::MessageBox(ProgramState::instance().bIsSetDate ? DocumentKey::NotInForceText() : DocumentKey::NotFoundText(),
                                  modMsgBox::vbOKOnly | modMsgBox::vbExclamation, kErrorTitle);
    } else {
        restoreIfMinimised(doc);
        doc->focusForm();
        doc->SelectTreeid(request.anchor);
    }
    QCoreApplication::processEvents();
    if (!request.keyword.isEmpty() && doc && doc->isLoaded())
        callLocalFind(doc);
    return 1;
}

} // namespace DocumentOpener
