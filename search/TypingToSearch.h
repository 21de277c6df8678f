#pragma once

// A character typed in a list or page of a lookup window goes on in the global search
// box: the search window comes forward with the character at the end of its query.

class QKeyEvent;

namespace TypingToSearch {

// True when the key was a printable character and went to the search box; navigation
// and command keys are left to the control that has the focus.
bool forward(const QKeyEvent *event);

} // namespace TypingToSearch
