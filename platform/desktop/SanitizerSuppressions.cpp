// Leaks in system libraries that the sanitizer build would otherwise blame on the program:
// libdbus keeps a read buffer from SDL's video start-up that nothing frees.
// The sanitizer runtime calls this; other builds never do.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
