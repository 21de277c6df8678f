#pragma once

// The global search window: one for the whole run. Asked to close, it only hides
// and keeps its query, until bGoClose allows it to unload.

#include <QLineEdit>

#include <cstdint>

#include "VForm.h"

class frmSearch : public VForm {
    Q_OBJECT
public:
    frmSearch();

    // False after the load; true lets the next close unload the window.
    bool bGoClose = false;
    // The single word of the last search ("" when the query was more than one word
    // or searched titles only).
    QString keyword;
    // The query text box.
    QLineEdit *txtSearch = nullptr;

    // The one search window, created and loaded at the first call.
    static frmSearch *instance();
    // Shows the window modeless, restored when minimised, with the focus.
    static void ShowSearch();

    // The title of the act that owns version id; "id = <id>" when there is none.
    // Reads only the main database.
    static QString GetDocTitleByid(int32_t id);

protected:
    bool onLoad() override;
    bool onQueryUnload() override;
    void changeEvent(QEvent *event) override;

private:
    QString m_savedStatus;
};
