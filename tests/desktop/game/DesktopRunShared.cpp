// The desktop tests' helpers for running the program, built into this test program as well.
#include "desktop/DesktopRun.cpp"
