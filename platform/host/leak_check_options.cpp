// Under the sanitizers the leak checker still reports every leak, but not
// the list of suppressions it used: the programs' stderr keeps to their own
// lines, which callers and tests read.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
