#pragma once

// The one routine through which the lists of the program open a document
// (frmMain.docNavigate): it brings forward the document window that shows the key,
// or makes a new one and lets it build itself; a stored PDF form (type "7") is
// extracted into the temp folder and handed to the PDF reader after the warning.

#include <QString>

#include <cstdint>
#include <functional>

class frmDocument;

namespace DocumentOpener {

// What the opener asks of the info window and of the dialogs; unset members do nothing
// (the timer) or their default (the warning dialog, the reader, the find window).
struct Hooks {
    // The info window's caption animation (Timer1): on while a document opens.
    std::function<void(bool on)> setLoadingTimer;
    // The PDF-form warning: 1 when the form is to be opened (default: frmCheckDialog::Ask).
    std::function<int16_t()> askArWarning;
    // The reader (default: OutsidePrograms::openInAR); 0 when it could not be started.
    std::function<int16_t(const QString &file)> openInAR;
    // Find in page on a document window (default: its callLocalFind, when it has one).
    std::function<void(frmDocument *)> callLocalFind;
};
Hooks &hooks();

// Opens the document. lid: dv.id for type "1", dt.id for other types, bf.id for "7";
// sTag: the key of the window to look for ("V"/"D" & id). Type "7" writes the path of
// the extracted file (or "") into sTag and "" into hash. Returns 1 when a window was
// found or made, the form was handed to the reader or the warning was declined; 0 when
// the stored form could not be extracted or opened (a message was shown).
int16_t docNavigate(int32_t &lid, QString &sTag, QString &sType, QString &hash, QString &sKeyword);
// The same for callers that keep nothing of what comes back.
int16_t openDocument(int32_t lid, const QString &sTag, const QString &sType, const QString &hash,
                     const QString &sKeyword = QString());

// The stored-form path: extract bf.id = lid, warn, open in the reader. sTag receives
// the path or "". openFailText is the message when the reader cannot be started.
int16_t openStoredForm(int32_t lid, QString &sTag, const QString &openFailText);

// The two messages of the stored-form path.
QString CannotOpenFileText();        // "Не мога да отворя файла."
QString OpenFailedText();            // "Грешка при отварянето!"
// When the document to open is not in the base, or not in force at the as-of date.
QString NotFoundText();              // "Документът не е намерен в базата."
QString NotInForceText();            // "Документът не е в сила към избраната дата."

// Plugs the opener, the link handler and the outside programs into the info window
// (frmMain's hooks, its caption timer, its page loader) and into the document window's
// link handler. Called once at start-up, before the info window loads. The update
// commands and the list of new documents of the start page's links are plugged in by
// their owners through InfoLinkHandler::hooks().
void install();

} // namespace DocumentOpener
