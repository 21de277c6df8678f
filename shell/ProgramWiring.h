#pragma once

// What the program plugs together before the main window starts: the info window and the
// deadline reminder. main() runs it, and so does a test that starts the whole program
// in-process.

namespace ProgramWiring {

void install();

} // namespace ProgramWiring
