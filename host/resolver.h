// Which routine a CALL reaches among the loaded libraries, and the checks of
// the CALL against the routine's table entry. The host's CALL and qbrun's
// check of a program before it runs both go through it, so both refuse the
// same CALLs with the same message.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/library.h"

namespace qbkit::host {

// A routine and the library that exports it, by its number in load order;
// no routine when the CALL is refused.
struct Target {
    const Routine* routine = nullptr;
    size_t library = 0;
};

// A target, or, when there is none to call, why.
struct Resolution {
    const Routine* routine = nullptr;
    size_t library = 0;
    std::string refusal;  // empty when routine is set
};

class Resolver {
  public:
    Resolver();
    ~Resolver();
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;

    // Adds a library; its number is the count added before it.
    void add(const Library& library);
    std::span<const Library* const> libraries() const { return libraries_; }
    // A name two libraries export reaches the chosen one's routine.
    void choose(std::string_view routine, std::string_view library);
    // A name two libraries export and none was chosen for reaches the
    // routine of the library added first (set before adding any): the
    // libraries are in the order the user named them.
    void prefer_first_added() { prefer_first_added_ = true; }
    bool prefers_first_added() const { return prefer_first_added_; }
    // Why `name` reaches the routine it does when that was settled by the
    // order of the libraries ("DATE2INT is corelib's, ..."), or empty.
    std::string settled_by_order(std::string_view name) const;

    // The routine a CALL of `name` with arguments of the shape `call`
    // reaches; refused when no library or two export it, or when the CALL's
    // argument list does not fit the routine's.
    Resolution resolve(std::string_view name, Signature call) const;
    // The same in two steps, the message made only for a refusal: the
    // routine reached, and why there is none.
    Target target(std::string_view name, Signature call) const;
    std::string refusal(std::string_view name, Signature call) const;
    // The same, but only among the routines of library number `library`: a
    // routine's call of another routine of its own library.
    Resolution resolve_within(size_t library, std::string_view name, Signature call) const;
    // The routine `name` reaches whatever the CALL passes, or nullptr.
    const Routine* find(std::string_view name) const;

    // Why a CALL with arguments of the shape `call` does not fit `routine`,
    // or empty when it does.
    static std::string mismatch(const Routine& routine, Signature call);

  private:
    bool prefer_first_added_ = false;
    struct Names;  // the upper-cased names and who exports them (resolver.cpp)

    std::vector<const Library*> libraries_;
    std::unique_ptr<Names> names_;
};

}  // namespace qbkit::host
