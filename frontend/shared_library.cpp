// Opening a shared library and finding its functions through the dynamic loader.
#include "frontend/shared_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace qbkit::frontend {

namespace {

std::string loader_reason() {
    const char* reason = dlerror();
    return reason ? reason : "unknown reason";
}

}  // namespace

// Kept loaded once opened (RTLD_NODELETE): what a library keeps for the
// life of the program (libchafa's tables, GLib's caches) stays where its
// pointers are, and a second opening finds it ready.
SharedLibrary::SharedLibrary(const char* soname)
    : soname_(soname), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!handle_) throw std::runtime_error("cannot load " + soname_ + ": " + loader_reason());
}

SharedLibrary::~SharedLibrary() {
    dlclose(handle_);
}

void* SharedLibrary::address(const char* name) const {
    dlerror();  // the reason told below is this look-up's
    void* found = dlsym(handle_, name);
    if (!found) throw std::runtime_error(soname_ + " has no " + name + ": " + loader_reason());
    return found;
}

}  // namespace qbkit::frontend
