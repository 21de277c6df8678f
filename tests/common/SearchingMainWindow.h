#pragma once

// A main window of the test's own whose global search is the program's search window, as
// the main window's is: typing goes on in its query and the last one-word search is its
// keyword. The search window is never made just to read its keyword.

#include "platform/VForm.h"
#include "search/frmSearch.h"
#include "tests/common/FakeMainWindow.h"

class SearchingMainWindow : public FakeMainWindow {
public:
    void typeIntoSearch(const QString &text) override
    {
        FakeMainWindow::typeIntoSearch(text);
        frmSearch::TypeOn(text);
    }
    QString searchKeyword() override
    {
        const frmSearch *s = frmSearch::existing();
        return s ? s->keyword : QString();
    }
    void clearSearchKeyword() override
    {
        if (frmSearch *s = frmSearch::existing())
            s->keyword.clear();
    }
};
