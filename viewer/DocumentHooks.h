#pragma once

// What the document window asks of the main window and of the document opener.
// The shell and the info window set these once at start-up; unset, the document
// window does the work itself (opening a document) or nothing (command enabling,
// the caption timer, the notes command). Its secondary windows follow the rules of
// ChildWindows (tests may put their own in).

#include <QString>

#include <cstdint>
#include <functional>

#include "platform/ChildWindows.h"

class VForm;

struct DocumentHooks {
    // Command enabling of the main window.
    std::function<void(bool)> setProfile;
    std::function<void(bool)> setSluchaj;
    // The secondary windows of a document window (windows of another class with its Tag).
    std::function<void(VForm *)> killChildrenOf = &ChildWindows::killChildrenOf;
    std::function<void(VForm *)> restoreChildrenOf = &ChildWindows::restoreChildrenOf;
    std::function<void(VForm *)> hideChildrenOf = &ChildWindows::hideChildrenOf;
    // A command of the Document menu by index (9: notes on the active document).
    std::function<void(int)> mnuDocument_Click;
    // The document opener: open or focus the window of sTag at hash.
    std::function<int(int32_t lid, const QString &sTag, const QString &sType, const QString &hash,
                      const QString &sKeyword)>
        docNavigate;
    // The info window's caption timer, stopped when a build ends.
    std::function<void()> stopLoadingTimer;

    static DocumentHooks &instance();
};
