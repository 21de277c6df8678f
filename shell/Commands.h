#pragma once

// What the main window's menu items and toolbar buttons open: one small function a
// command. The menu handlers of frmMDIForm decide whether a command applies (the
// active document window, the item's index) and call these. A command whose window
// is not built yet says so in a message; it is never silent.

#include <QString>

class frmDocument;
class frmMDIForm;

namespace Commands {

// File menu.
void fileUpdates(frmMDIForm &mdi);            // 0: an update package from a file
void internetUpdates(frmMDIForm &mdi);        // 1: updates from the update server
void supportSite();                           // 2: the product's web page
void saveAs(frmDocument &doc);                // 4
void openInWord(frmDocument &doc);            // 5: the document in the word processor
void pageSetup(frmDocument &doc);             // 7
void printPreview(frmDocument &doc);          // 8
void print(frmDocument &doc);                 // 9
void openedDocuments();                       // 11: the history of opened documents

// Document menu.
void globalSearch();                          // 0
void findInDocument(frmMDIForm &mdi, frmDocument &doc); // 1
void abbreviations();                         // 2
void notes(frmDocument &doc);                 // 9: the notes on a document

// Extras menu.
void newDocuments();                          // 0
void stateGazette();                          // 2
void personalFolder();                        // 4 (and the toolbar's "Favorites")
void addCase();                               // 5: every open document filed as a new case
void asOfDate(frmMDIForm &mdi);               // 7
void deadlines(frmMDIForm &mdi);              // 9
void dictionary();                            // 11

// Preferences menu (item 0 is the main window's own toggle).
void fontSettings(frmMDIForm &mdi);           // 1

// Help menu.
void help();                                  // 0: the help page in the info window
void installPdfReader();                      // 1
void about();                                 // 2

} // namespace Commands
