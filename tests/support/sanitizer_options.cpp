// Built into every test program of the sanitizer build: the leak check at
// exit reads the project's suppressions (libraries' own caches, never ours),
// and a UB report shows where it happened.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" VORLIX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
