// The sanitizer runtime calls these; other builds never do.
//
// Leaks in system libraries that the sanitizer build would otherwise blame on the program:
// libdbus keeps a read buffer from SDL's video start-up that nothing frees.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// This compiler's runtime can crash in its leak check at exit while following the dynamic
// thread-local storage of libraries already unloaded (sound and video drivers): it stops tracking
// that storage. The tests set the same for every program they run (tests/CMakeLists.txt).
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
