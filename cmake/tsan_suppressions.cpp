// ThreadSanitizer's suppressions, linked into the test executables of that
// build. The rules are compiled uninstrumented there, so the fast path of
// a rule procedure's function-local static guard (the label table of
// rk::Proc::runAll) is a load the sanitizer does not see: it takes the
// instrumented run time's reads of the table for a race with the thread
// that built it. The same holds for the statement trees every instance
// shares (rk::detail::runShared's `shared`), which the kit's instrumented
// code reads on the first calls of two instances at once. Each is built
// once under the compiler's thread-safe initialisation and only read
// after; the link-time statics check (cmake/StaticsCheck.cmake) holds the
// rules to statics of that kind.
// Visible: the sanitizer looks the function up by its name at start.
extern "C" __attribute__((visibility("default"))) const char *__tsan_default_suppressions() {
    return "race:rk::Proc::runAll<*::index\n"
           "race:_ZZN2rk4Proc6runAll*5index\n"
           "race:rk::detail::runShared<*::shared\n"
           "race:_ZZN2rk6detail9runShared*6shared\n";
}
