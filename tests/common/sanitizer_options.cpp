// Sanitizer options compiled into every test program, so that they hold however the
// program is started (ctest, by hand, under a debugger). ASAN_OPTIONS, LSAN_OPTIONS and
// UBSAN_OPTIONS in the environment still override them one by one.

#ifndef VARNIKOR_LSAN_SUPPRESSIONS
#error "VARNIKOR_LSAN_SUPPRESSIONS must name the leak suppression file"
#endif

#define VARNIKOR_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used))

VARNIKOR_SANITIZER_HOOK const char *__asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:strict_string_checks=1"
           ":check_initialization_order=1";
}

VARNIKOR_SANITIZER_HOOK const char *__lsan_default_options()
{
    // What the system libraries keep for the life of the process; nothing of ours.
    return "suppressions=" VARNIKOR_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

VARNIKOR_SANITIZER_HOOK const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
