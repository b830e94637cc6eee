// Linked into every test that draws on the software GL driver (dv_test ... SOFTWARE_GL).
//
// The leak checker's walk over thread-local storage crashes on a dynamic block the driver leaves
// behind once it has compiled the board's many shaders; the walk is left out for those tests (what
// only thread-local storage still points to is excused by library in the window's list).
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
#endif
