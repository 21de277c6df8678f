#pragma once

// Drives, special folders, outside programs and windows.
//
// Outside programs: a command is a program and its argument list, never a text handed
// to a shell. A command line text (as the shell open commands of the registry give
// it) is split by SplitCommandLine: words are separated by spaces; double quotes group
// a word, and inside them a backslash keeps a following ", `, $ or \ literally.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

namespace modWinAPi {

// True when the path begins with two of "\" and "/" (a network share).
bool IsNetworkPath(const QString &path);
// True when the program folder lies on a CD-ROM (a read-only ISO 9660 or UDF mount).
bool IsAppOnCDROM();
// The same test for any folder.
bool IsOnCDROM(const QString &folder);

// The kinds of drive (the Windows numbering).
enum DriveType { DRIVE_UNKNOWN = 0, DRIVE_NO_ROOT_DIR = 1, DRIVE_REMOVABLE = 2, DRIVE_FIXED = 3,
                 DRIVE_REMOTE = 4, DRIVE_CDROM = 5, DRIVE_RAMDISK = 6 };
// The kind of the drive (mount) that holds path; DRIVE_NO_ROOT_DIR when it does not exist.
DriveType GetDriveType(const QString &path);
// Bytes free for the user on the drive that holds path; -1 when it cannot be told.
int64_t GetFreeSpace(const QString &path);

// The user's documents folder with a closing "/"; the home folder when that does not
// exist; never "/" alone unless the home folder is "/".
QString GetMyDocumentsFolder();

// Splits a command line text into program and arguments (see above).
QStringList SplitCommandLine(const QString &commandLine);
// Joins words into a command line text that SplitCommandLine splits back into them.
QString JoinCommandLine(const QStringList &words);
// The words of a command template with every "%1" (any case) replaced by value inside
// the word that holds it, so that value stays one argument whatever it contains. When no
// word holds "%1" and appendWhenMissing is set, value is added as one more argument.
QStringList ExpandCommand(const QString &commandTemplate, const QString &value, bool appendWhenMissing = false);

// Starts argv[0] with the arguments argv[1..] detached from the program (it keeps
// running after the program ends); the process id, 0 when nothing was started.
// hide has no effect on this desktop.
int64_t StartProcess(const QStringList &argv, bool hide = false);
// Starts a command and waits until it ends or timeoutMs pass (0 or less: no limit).
// True when it was started (also when it still runs at the time-out: it keeps running);
// false when the program is missing or cannot be started. This desktop has no
// "ready for input" state: waitForInputIdle waits like an ending.
bool SyncShell(const QStringList &argv, int timeoutMs, bool waitForInputIdle = false, bool hide = false);

// The caption of a window (its windowTitle property), or an empty QVariant when it has none.
QVariant GetWindowCaption(const QObject *window);

// A subclassed window; the program subclasses none, so the list stays empty.
struct clsWnd {
    quintptr hWnd = 0;
    quintptr lPreviousWndProc = 0;
    int32_t lMinHeight = 200;
    int32_t lMinWidth = 300;
};
// The record of a subclassed window, or null.
clsWnd *GetHookedWindow(quintptr hWnd);
// Undoes the subclassing of a window; no effect when it has none.
void UnhookWindow(QObject *form);

} // namespace modWinAPi
