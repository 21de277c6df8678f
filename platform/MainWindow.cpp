/*
 * Holds one unowned pointer, null until set() stores a window.
 */
#include "platform/MainWindow.h"

namespace {
MainWindowApi *g_window = nullptr;
}

namespace MainWindow {

MainWindowApi *get() { return g_window; }
void set(MainWindowApi *window) { g_window = window; }

} // namespace MainWindow
