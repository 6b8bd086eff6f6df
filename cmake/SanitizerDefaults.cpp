// The sanitizers' defaults in every program of the sanitizers' build: the
// first report ends the process with its stack. Leaks are looked for only
// where a test program asks for it (ASAN_OPTIONS=detect_leaks=1): Qt, the
// fonts and the database engine keep memory until the process ends.
extern "C" {
__attribute__((used, visibility("default"))) const char *__asan_default_options()
{
    return "detect_leaks=0:halt_on_error=1:detect_odr_violation=2:strict_init_order=1:check_initialization_order=1";
}
__attribute__((used, visibility("default"))) const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
}
