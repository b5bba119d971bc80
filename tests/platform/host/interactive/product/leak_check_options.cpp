// SDL and the X libraries it loads keep memory to the end of the process in
// a way leak checkers cannot trace; leak checking is off for these tests
// (address errors are still caught).
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
