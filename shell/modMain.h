#pragma once

// The program's start-up: the one-copy check, the user font and the user database,
// the main database path, the splash, the main window and the info window's size.

class frmMDIForm;
class SingleInstance;

namespace modMain {

enum class StartResult {
    Started,         // the main window is up: run the event loop
    OtherInstance,   // another copy runs and was asked to come forward
    Failed,          // start-up stopped; the message was shown and written to stderr
};

// Runs the start-up. instance decides whether this is the first copy (null: no check).
StartResult Main(SingleInstance *instance);

// The main window made by Main (null before, or when start-up failed).
frmMDIForm *mainWindow();
// Closes and deletes what Main made (end of the program, tests).
void Shutdown();
// The end of the process, after Shutdown: whatever Qt still waits for as it closes (a name
// lookup of the update server goes on until the resolver gives up) keeps the process no
// longer than ms milliseconds; it then ends with exitCode.
void EndWithin(int ms, int exitCode);

// Qt's own dialogs in Bulgarian.
void installTranslations();
// The major version of the HTML engine (the program's own browser layer).
int GetHtmlEngineVersion();

} // namespace modMain
