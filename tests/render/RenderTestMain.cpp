// Mesa's GL driver, loaded at run time, leaks at process exit; the render tests
// open GL contexts, so leak reports are off for this test program only.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
