#pragma once

// The main window's commands that do not act on a document: the user font (Preferences),
// the product's web page, and the PDF reader installer of the Help menu.

#include <QString>
#include <QStringList>

class QWidget;

namespace PreferencesAndHelp {

// Preferences › "Промяна на шрифта": the font dialog over owner; a chosen font is stored
// (size at most 12, character set 204) and applied at once (ApplyUserFont); the start page
// is reloaded either way.
void FontSettings(QWidget *owner);
// The user font on every open window and on the main window with its menus and status
// bar; each lays itself out again by it.
void ApplyUserFont();

// The address of the product's web site, the default of InternetPage.
QString DefaultAddress();
// True for an absolute http or https address with a host and nothing a browser would
// read as more than one address (no blanks, quotes or control characters).
bool isAcceptableAddress(const QString &url);
// The browser's command for url: the desktop's web browser with url as one argument, or
// xdg-open; empty when no browser can be found.
QStringList browserCommand(const QString &url);
// File › "Варникор в Интернет": InternetPage (the default, stored, when empty) opened in
// the browser. A malformed address or no browser: TXT_MDI_ERR_LOADING_PAGE, nothing
// started. True when the browser was started.
bool GoToSupportSite();

// Help › "Инсталирай Acrobat Reader 5CE": that installer is a Windows program and does
// not ship here; the item says so and names the way to a PDF reader.
void InstallPdfReader();

} // namespace PreferencesAndHelp
