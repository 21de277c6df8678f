#pragma once

// frmSaveAs: the small "Запиши като" window ("Един момент моля...") that asks for a file and
// saves the document of a document window in it as Word (RTF), HTML or text. It lives for one
// save. A failed write is shown, the old file stays as it was, and the dialog comes back so
// another name can be chosen.

#include <QString>

#include <functional>

#include "platform/VForm.h"

class DocumentPage;
class QLabel;

class frmSaveAs : public VForm {
    Q_OBJECT
public:
    frmSaveAs();

    QLabel *lblCaption = nullptr;

    // Asks for a file and saves doc's plain copy in it under title (the document's title, or
    // for an act version its abbreviation, " - DV ", the issue and " ot " and the date).
    // Unloads the window before it returns. The path written, "" when nothing was.
    QString Run(DocumentPage *doc, const QString &title);

    // The file chooser: (owner, folder, proposed name) to the chosen path, "" for cancel.
    // The save dialog unless a test sets another.
    using Chooser = std::function<QString(QWidget *owner, const QString &folder, const QString &proposed)>;
    static void setChooser(Chooser chooser);

    // The file dialog of the save: the three types, the folder, the proposed name; the
    // extension of the chosen type is added to a name typed without one.
    static QString AskWithDialog(QWidget *owner, const QString &folder, const QString &proposed);

protected:
    bool onLoad() override;

private:
    QString AskFileName(const QString &title, QWidget *owner);
    // Makes the folder of path when it is the offered folder and not there yet: the folder
    // made, or "".
    QString makeFolderFor(const QString &path) const;

    QString sSaveFile;
    QString sSaveTitle;
    // The folder the dialog was opened on (it need not exist).
    QString sOfferedFolder;
};
