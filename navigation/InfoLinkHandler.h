#pragma once

// The info window's navigation handler (frmMain.wbInfo_BeforeNavigate2); the State
// Gazette window passes its browser's navigations here too. Page files of the HTML
// folder load; every other address is cancelled and may become a command: the links of
// the start page, the title links of the category pages (open a document, or a stored
// PDF form in the PDF reader).

#include <QString>

#include <cstdint>

namespace InfoLinkHandler {

enum class Action {
    LoadPage,        // a page file of the HTML folder: the navigation goes on
    Refuse,          // cancelled, nothing happens
    ShowNewStuff,    // the list of new documents
    HowToUpdate,     // the help page at its "manual" anchor
    InternetUpdates, // the internet update dialog
    FileUpdates,     // the update from a file (File menu item 0)
    OpenDocument,    // docNavigate(id, key, type, anchor, "")
    OpenStoredForm,  // the stored PDF form id straight into the reader
    OpenByTitle,     // a document id: its newest version for type "1", then OpenDocument
};

struct Decision {
    Action action = Action::Refuse;
    int32_t id = 0;
    QString type;
    QString anchor;
    QString key; // "V"/"D" & id (OpenDocument; for OpenByTitle of another type than "1")
};

// What the handler does with an address while the page selector (tvCats.Tag) is selector.
// A pure function: no window, no database.
Decision Decide(const QString &URL, const QString &selector);

// The message when the reader cannot be started on a stored form from a link.
QString OpenFailedText(); // "Грешка при отварянето."

// The handler: Cancel is false only for a page file that may load. Documents open through
// the main window's document opener, the update commands are its File menu's, the list of
// new documents and the help page are the info window's.
void wbInfo_BeforeNavigate2(const QString &URL, bool &Cancel, const QString &selector);

} // namespace InfoLinkHandler
