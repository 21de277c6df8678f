#include "navigation/DocumentOpener.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "viewer/DocumentHooks.h"
#include "platform/HtmlView.h"
#include "navigation/InfoLinkHandler.h"
#include "navigation/OutsidePrograms.h"
#include "core/ProgramState.h"
#include "library/StoredFiles.h"
#include "platform/VForm.h"
#include "platform/frmARWarning.h"
#include "viewer/frmDocument.h"
#include "navigation/frmMain.h"
#include "navigation/frmNewStuff.h"
#include "core/modFunctions.h"
#include "platform/modMsgBox.h"

namespace DocumentOpener {

namespace {

const QString kErrorTitle = QStringLiteral("Грешка");

// Stops the caption animation however the opener ends.
struct LoadingTimer {
    LoadingTimer()
    {
        if (hooks().setLoadingTimer)
            hooks().setLoadingTimer(true);
    }
    ~LoadingTimer()
    {
        if (hooks().setLoadingTimer)
            hooks().setLoadingTimer(false);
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
    if (doc->metaObject()->indexOfMethod("callLocalFind()") >= 0)
        QMetaObject::invokeMethod(doc, "callLocalFind");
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

QString NotFoundText()
{
    return QStringLiteral("Документът не е намерен в базата.");
}

QString NotInForceText()
{
    return QStringLiteral("Документът не е в сила към избраната дата.");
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

int16_t docNavigate(int32_t &lid, QString &sTag, QString &sType, QString &hash, QString &sKeyword)
{
    if (sType == QLatin1String("7")) {
        hash.clear();
        return openStoredForm(lid, sTag, OpenFailedText());
    }

    LoadingTimer timer;
    QPointer<frmDocument> doc(qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), sTag)));
    if (!doc) {
        doc = new frmDocument();
        doc->showForm(false);
        // A build that fails closes its window with buildFinished(false); a window
        // closed by the user while it builds ends without it.
        bool refused = false;
        const QMetaObject::Connection watch =
            QObject::connect(doc, &frmDocument::buildFinished, doc, [&refused](bool ok) { refused = !ok; });
        const bool built = doc->BuildDocument2(lid, sType, false);
        QObject::disconnect(watch);
        QCoreApplication::processEvents();
        if (built && doc)
            doc->SelectTreeid(hash);
        // A window that could not be built has closed itself: say why, unless the
        // program is closing.
        if (!built && refused && !ProgramState::instance().bClosing)
            modMsgBox::MessageBox(ProgramState::instance().bIsSetDate ? NotInForceText() : NotFoundText(),
                                  modMsgBox::vbOKOnly | modMsgBox::vbExclamation, kErrorTitle);
    } else {
        restoreIfMinimised(doc);
        doc->focusForm();
        doc->SelectTreeid(hash);
    }
    QCoreApplication::processEvents();
    if (!sKeyword.isEmpty() && doc && doc->isLoaded())
        callLocalFind(doc);
    return 1;
}

int16_t openDocument(int32_t lid, const QString &sTag, const QString &sType, const QString &hash, const QString &sKeyword)
{
    QString tag = sTag, type = sType, anchor = hash, keyword = sKeyword;
    return docNavigate(lid, tag, type, anchor, keyword);
}

namespace {

// The document window a browser belongs to, else the active document window.
frmDocument *documentOf(HtmlView *browser)
{
    for (QObject *o = browser; o; o = o->parent()) {
        if (auto *doc = qobject_cast<frmDocument *>(o))
            return doc;
    }
    if (QMdiArea *area = VForm::mainArea()) {
        if (QMdiSubWindow *sub = area->currentSubWindow())
            return qobject_cast<frmDocument *>(sub->widget());
    }
    return nullptr;
}

} // namespace

void install()
{
    DocumentHooks::instance().docNavigate = [](int32_t lid, const QString &sTag, const QString &sType,
                                                const QString &hash, const QString &sKeyword) {
        return int(openDocument(lid, sTag, sType, hash, sKeyword));
    };
    hooks().setLoadingTimer = [](bool on) {
        frmMain *m = frmMain::instance();
        if (!m || !m->Timer1)
            return;
        if (on)
            m->Timer1->start();
        else
            m->Timer1->stop();
    };
    frmMain::setDocNavigateHook([](frmMain *, int32_t &lid, QString &sTag, QString &sType, QString &hash,
                                   QString &sKeyword) { return docNavigate(lid, sTag, sType, hash, sKeyword); });
    frmMain::setLinkHook([](frmMain *m, const QString &URL, bool &Cancel) {
        InfoLinkHandler::wbInfo_BeforeNavigate2(URL, Cancel, m ? m->pageSelector() : QString());
    });
    InfoLinkHandler::hooks().webGO = [](const QString &page, const QString &selector) {
        if (frmMain *m = frmMain::instance())
            m->webGO(page, selector);
    };
    // The start page's "Ново" and "Нови документи".
    InfoLinkHandler::hooks().showNewStuff = [] { frmNewStuff::showNewStuff(); };
    frmMain::setOpenInARHook([](const QString &path) { return OutsidePrograms::openInAR(path); });
    frmMain::setOpenInWordHook([](HtmlView *browser) {
        OutsidePrograms::openInWord(documentOf(browser));
        return int16_t(0);
    });
}

} // namespace DocumentOpener
