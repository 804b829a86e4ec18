// Preloaded (after the sanitizer's runtime) into the program and the window tests in the sanitized
// runs, so that the leak check still sees Mesa's DRI drivers when it runs at exit.
//
// On Wayland, Qt's client loads EGL to learn whether it may decorate windows, and EGL loads Mesa's
// software driver (dri/swrast_dri.so, Debian's libgl1-mesa-dri 22.3.6). On an AMD Zen processor that
// driver's processor detection (get_cpu_topology in src/util/u_cpu_detect.c) keeps one 128-byte
// affinity mask per L3 cache, made with realloc, in a global that it never frees: a cache, not a
// leak. eglTerminate unloads the driver, its global goes with it, and the check, finding the block
// referenced from nowhere, reports it as a leak in an unknown module that no suppression can name.
// Kept loaded, the driver's globals are scanned like any other and nothing need be suppressed.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" int dlclose(void* Handle)
{
    link_map* Map = nullptr;
    if (dlinfo(Handle, RTLD_DI_LINKMAP, &Map) == 0 && Map && Map->l_name && std::strstr(Map->l_name, "/dri/"))
        return 0;  // a DRI driver stays until the process ends
    static const auto Close = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_NEXT, "dlclose"));
    return Close(Handle);
}
