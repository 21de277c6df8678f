#pragma once

// frmRemarks: the user's note on the document of a document window ("Забележки"). One notes
// window at a time; it closes when it loses the activation, asking first whether a changed
// note is to be kept, and refreshes the document window's red note marker as it goes.

#include <QPointer>
#include <QString>

#include <cstdint>

#include "platform/VForm.h"

class cDB;
class DocumentPage;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmRemarks : public VForm {
    Q_OBJECT
public:
    frmRemarks();

    // Set by the opener before load().
    int32_t dvi = 0;       // the version id (type "1") or the document id
    QString sType;         // the document type
    QString sTitle;
    QString sDate;
    int16_t iDV = 0;       // the State Gazette issue of the version
    bool bMessage = false; // a question of this window is open
    QString sStartText;    // the note as loaded or last saved

    QLabel *lblCaption = nullptr;
    QPlainTextEdit *txt = nullptr;
    QPushButton *Command1 = nullptr; // save
    QPushButton *Command2 = nullptr; // clear
    QPushButton *Command3 = nullptr; // cancel

    // Opens the notes of a document window (the open notes window closes first, through its
    // close check); null when doc is null, its key is not a document key, or the note cannot
    // be read (a message says so).
    static frmRemarks *ShowFor(DocumentPage *doc);

    // The label over the note: for an act version " ( <TXT_dv> <issue> <TXT_OT> <date> )",
    // for other documents the date.
    static QString CaptionText(const QString &sType, const QString &sDate, int16_t iDV);

    // Saves the text of the box; false (with a message, the window staying open) when the
    // save failed. An empty text removes the note and keeps the window open.
    bool Command1_Click();
    // Asks, then removes the note and closes.
    void Command2_Click();

    // The document window of the note; null once it has gone.
    VForm *documentWindow() const { return m_docForm; }


protected:
    bool onLoad() override;
    bool onQueryUnload() override;
    void onUnload() override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void SetTexts();
    bool save();

    // The document window; m_doc is valid while m_docForm is.
    DocumentPage *m_doc = nullptr;
    QPointer<VForm> m_docForm;
    DocumentPage *document() const { return m_docForm ? m_doc : nullptr; }
    int m_asking = 0; // questions and messages of this window on the screen
};
