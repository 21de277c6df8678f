#pragma once

// The document opener (frmMain.docNavigate): the one routine that opens a document. It
// brings forward the document window that shows the key, or makes a new one and lets it
// build itself; a stored PDF form (type "7") is extracted into the temp folder and handed
// to the PDF reader after the warning. Windows reach it through the main window
// (MainWindowApi::docNavigate), which calls it.

#include <QString>

#include <cstdint>
#include <functional>

#include "platform/MainWindow.h"

class frmDocument;

namespace DocumentOpener {

// The opener's outside world; each unset member has its default: the info window's caption
// animation (its Timer1), the PDF-form warning (frmCheckDialog::Ask), the reader
// (OutsidePrograms::openInAR) and find in page on the opened window (its callLocalFind).
// Tests put their own in.
struct Hooks {
    std::function<void(bool on)> setLoadingTimer;
    std::function<int16_t()> askArWarning;
    std::function<int16_t(const QString &file)> openInAR;
    std::function<void(frmDocument *)> callLocalFind;
};
Hooks &hooks();

// Opens the document of the request. A stored form's extracted file (or "") goes to
// *storedFormPath when one is given. Returns 1 when a window was found or made, the form
// was handed to the reader or the warning was declined; 0 when the stored form could not
// be extracted or opened (a message was shown).
int16_t docNavigate(const DocumentRequest &request, QString *storedFormPath = nullptr);

// The stored-form path: extract bf.id = lid, warn, open in the reader. sTag receives
// the path or "". openFailText is the message when the reader cannot be started.
int16_t openStoredForm(int32_t lid, QString &sTag, const QString &openFailText);

// The two messages of the stored-form path.
QString CannotOpenFileText();        // "Не мога да отворя файла."
QString OpenFailedText();            // "Грешка при отварянето!"

} // namespace DocumentOpener
