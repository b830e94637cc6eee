// Mesa's software GL keeps caches that it never frees and unloads its libraries at exit, so the leak
// checker could neither name nor excuse them. The driver libraries stay loaded here, and their
// allocations are excused by library name; every leak of our own code is still reported.

#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepDriversLoaded {
    KeepDriversLoaded() {
        for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libLLVM-15.so.1",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
} g_KeepDriversLoaded;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libglapi\n"
           "leak:libX11\n"
           "leak:libdbus\n";
}
