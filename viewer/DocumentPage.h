#pragma once

// What the notes window and save as need of the document window whose page they serve.
// The document window (frmDocument) implements it; the two windows hold it by the form,
// so that they see when it goes.

#include <QString>

#include <cstdint>

class HtmlView;
class VForm;

class DocumentPage {
public:
    virtual ~DocumentPage() = default;

    // The document window itself.
    virtual VForm *pageForm() = 0;
    // Its document: the key (Tag), the type, the title, the date and, for an act version,
    // the State Gazette issue (the window's Tag, sType, Title, sDate and dv).
    struct Identity {
        QString key;
        QString type;
        QString title;
        QString date;
        int16_t issue = 0;
    };
    virtual Identity pageIdentity() const = 0;
    // The note of the document may have changed: the red marker follows it.
    virtual void notesChanged() = 0;
    // Builds the plain copy of the page (no links, no anchors) for saving; false when it
    // could not be built.
    virtual bool QuickBuild() = 0;
    // The browser that holds the plain copy.
    virtual HtmlView *plainCopy() = 0;
};
