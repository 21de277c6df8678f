#pragma once

// Where the program keeps what changes: the library that update packages change, the
// user database (settings, notes, personal folder, history, window places), the files
// written for pages and outside programs, and downloaded updates.
//
// Installed for everyone, the program folder is read-only: the data live in the user's
// data folder ($XDG_DATA_HOME/varnikor, else ~/.local/share/varnikor), made at the first
// start from the copies the program folder ships. VARNIKOR_HOME names a whole program
// folder instead (portable use and tests): the data then live in it.

#include <QString>

namespace DataFolder {

// True while VARNIKOR_HOME names the program folder.
bool isPortable();
// The data folder (no trailing "/").
QString root();
// The data folder followed by a relative path ("\" and "/" both separate).
QString path(const QString &relative);

struct Prepared {
    bool ok = true;
    // Why the data folder cannot be used (Bulgarian, with the path); set when !ok.
    QString error;
    // What the user should know (a newer shipped library replaced the old copy); may be "".
    QString notice;
};

// Makes the data folder ready before either database opens: the shipped databases are
// copied in when missing; a shipped library with newer updates than the user's copy
// replaces it, the old copy kept beside it; interface texts and options that the shipped
// user database has and the user's copy lacks are added, nothing of the user's changed.
// Every copy is written whole or not at all.
Prepared prepare();
// The same for a program folder and a data folder given (prepare() passes the program
// folder and root()).
Prepared prepare(const QString &programFolder, const QString &dataRoot);

} // namespace DataFolder
