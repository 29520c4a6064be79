// Under libFuzzer the leak check runs at the end of every run: the system libraries that keep
// process-wide caches (fonts above all) are left out of it as they are in the test presets, so a
// target run as docs/security.md shows needs no LSAN_OPTIONS of its own. Options given in the
// environment still come after these.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" COMPANION_LSAN_SUPPRESSIONS;
}
