// A shared library opened when it is first needed, not when the program
// starts: the programs that never draw a picture do not pay for loading it
// (and the libraries it pulls in) at every start.
#pragma once

#include <string>

namespace qbkit::frontend {

class SharedLibrary {
  public:
    // Opens the library by its soname; a std::runtime_error naming it and
    // the loader's reason when it cannot be loaded.
    explicit SharedLibrary(const char* soname);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The function `name` of the library (or of one it depends on) as a
    // pointer of type F; a std::runtime_error when it has none.
    template <typename F>
    F function(const char* name) const {
        return reinterpret_cast<F>(address(name));
    }

  private:
    void* address(const char* name) const;

    std::string soname_;
    void* handle_ = nullptr;
};

}  // namespace qbkit::frontend
