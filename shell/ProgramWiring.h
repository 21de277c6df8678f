#pragma once

// What the program plugs together before the main window starts: the info window, the
// document opener and link handler, the deadline reminder, find in page in the info
// window and the start page's update links. main() runs it, and so does a test that
// starts the whole program in-process.

namespace ProgramWiring {

void install();

} // namespace ProgramWiring
