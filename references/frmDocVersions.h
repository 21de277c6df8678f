#pragma once

// frmDocVersions: the history of an act, the list of its versions newest first, each named
// by the State Gazette issue that carries it; a secondary window of its document window.
// Open shows the chosen version; Compare opens a new comparison of it with the document
// window's version (the chosen one on the left).
//
// Opened by LinksCommands::openHistory: dvi set, Tag set, load(), showForm(). Its place
// is kept under OPT_DOCVER_TOP and OPT_DOCVER_LEFT (twips). It keeps its design fonts.

#include <QString>

#include <cstdint>

#include "platform/VForm.h"

class QLabel;
class QListWidget;
class QPushButton;
class frmDocVersionsComp;

class frmDocVersions : public VForm {
    Q_OBJECT
public:
    explicit frmDocVersions(QWidget *parent = nullptr);

    // The version shown by the document window; set before load().
    int32_t dvi = 0;
    // The act, read at load.
    QString dti;

    QLabel *lblDocName = nullptr;
    QListWidget *ListView1 = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdCompare = nullptr;
    QPushButton *cmdExit = nullptr;

    // Opens the chosen version in a document window; false when none is chosen.
    bool cmdOpen_Click();
    // A new comparison window: the document window's version right, the chosen one left;
    // returns it (null when none is chosen). The comparison has run when it returns.
    frmDocVersionsComp *cmdCompare_Click();

protected:
    bool onLoad() override;
    void onUnload() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void SetTexts(const QString &title);
    int32_t selectedVersion() const;
};
