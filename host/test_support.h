// Test fixture for library routines: a PC, a host with libraries loaded, and
// one-line helpers that make arguments in the data segment and CALL by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "platform/pc.h"

namespace qbkit::host::testing {

// Variables made in a host's data segment, and CALL by name.
class Calls {
  public:
    explicit Calls(Host& host) : calls_host_(host) {}

    // An INTEGER variable holding `value`: its address.
    uint16_t int_var(int16_t value = 0) {
        const uint16_t address = calls_host_.allocate(2);
        calls_host_.poke_int(address, value);
        return address;
    }
    int16_t int_at(uint16_t address) const { return calls_host_.peek_int(address); }

    // A string variable holding `text`: the address of its descriptor.
    uint16_t string_var(std::string_view text) {
        const uint16_t descriptor = calls_host_.new_string();
        calls_host_.assign(descriptor, text);
        return descriptor;
    }
    std::string string_at(uint16_t descriptor) const {
        return calls_host_.string_value(descriptor);
    }

    // CALL name(args...) with the arguments' addresses; fails the test when
    // the host refuses or the routine breaks the frame.
    void call(std::string_view name, std::vector<uint16_t> words) {
        const CallResult result = calls_host_.call(name, words);
        ASSERT_TRUE(result.ok) << result.message;
    }

  private:
    Host& calls_host_;
};

// The PC and the host of a CallFixture, made before its Calls.
struct CallMachine {
    CallMachine(const std::vector<const Library*>& libraries, platform::PcConfig config)
        : pc_(std::move(config)), host_(pc_) {
        for (const Library* library : libraries) host_.load(*library);
    }
    platform::Pc pc_;
    Host host_;
};

class CallFixture : private CallMachine, public Calls {
  public:
    // A vector, not an initializer list, so that `fx{{&library()}}` reads
    // as the list of libraries and not as a list of one braced pointer.
    explicit CallFixture(const std::vector<const Library*>& libraries,
                         platform::PcConfig config = {})
        : CallMachine(libraries, std::move(config)), Calls(host_) {}

    platform::Pc& pc() { return pc_; }
    Host& host() { return host_; }
};

}  // namespace qbkit::host::testing
