#pragma once

// What every window of the program shares beyond its own controls: the program's icon,
// Qt's dialogs in Bulgarian, the message when a setting cannot be written, and the
// open-file dialog that remembers its folder.

#include <QIcon>
#include <QString>

class QTranslator;
class QWidget;

namespace ProgramLook {

// The program's icon, drawn at the sizes the desktop asks for.
QIcon AppIcon();
// Makes it the icon of every window that sets none of its own.
void InstallAppIcon();

// Before the QApplication exists: dates in Qt's dialogs (file dialog columns) follow the
// Bulgarian locale unless LC_ALL says otherwise.
void PrepareLocale();
// After it: Bulgarian as the default locale, Qt's own translation, and the texts that
// translation lacks.
void InstallBulgarian();
// The Bulgarian texts Qt's translation file lacks (file types in the file dialog, ...).
QTranslator *MissingQtTexts(QObject *parent);

// Shows the user once, in Bulgarian, that a setting could not be written, until a write
// succeeds again (installed at start-up on the options object).
void InstallSettingWriteNotice();
// The text of that message for the user database at path, with the Bulgarian reason.
QString SettingNotSavedText(const QString &path, const QString &reason);

// The open-file dialog: starts in the folder stored under folderKey when it still
// exists, else in the user's documents folder; remembers the chosen file's folder there.
// "" when the user chose nothing.
QString OpenFileName(QWidget *parent, const QString &title, const QString &filter, const char *folderKey);
// The folder OpenFileName starts in.
QString StartFolder(const char *folderKey);

} // namespace ProgramLook
