// The QuickBASIC run-time core: the data segment with its variables, string
// descriptors, string space and arrays; the loaded libraries; and CALL.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/library.h"
#include "host/resolver.h"
#include "platform/bda.h"
#include "platform/pc.h"

namespace qbkit::host {

class Runtime;

// A string descriptor: 16-bit length, then the 16-bit offset of the
// characters in the data segment.
struct StringDescriptor {
    uint16_t length = 0;
    uint16_t offset = 0;
};

// An array descriptor, five words. The routines rely on the lowest word (the
// offset of element 0) and the highest (the number of elements).
struct ArrayDescriptor {
    uint16_t element0 = 0;       // word 0: offset of element 0
    uint16_t segment = 0;        // word 1: segment of the elements (DS)
    uint16_t element_bytes = 0;  // word 2
    uint16_t lower_bound = 0;    // word 3: of the first dimension
    uint16_t count = 0;          // word 4: number of elements
};
inline constexpr uint16_t string_descriptor_bytes = 4;

// What became of a CALL: ok, or refused / failed with a message that names
// the routine (and both counts when they differ).
struct CallResult {
    bool ok = true;
    std::string message;
};

// A CALL the host cannot carry out as the program or the library asked: a
// refused call of a routine by another of its library, a COMMON block of
// the wrong size. The CALL from BASIC fails with the message, naming its
// routine, and the host's registers put back.
class CallFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The argument list of a CALL as the host pushes it, in CALL order: one
// address per argument, the five descriptor words of a whole array.
class Arguments {
  public:
    Arguments() = default;
    Arguments(std::initializer_list<uint16_t> addresses);
    // Room for `words` without growing, for a list whose length is known.
    void reserve(size_t words) { words_.reserve(words); }
    Arguments& add(uint16_t address);
    // A copy of the descriptor, laid out in the argument area as the
    // descriptor itself is.
    Arguments& add_array(const ArrayDescriptor& d);

    std::span<const uint16_t> words() const { return words_; }
    Signature signature() const { return signature_; }

  private:
    std::vector<uint16_t> words_;
    Signature signature_;
};

class Host {
  public:
    explicit Host(platform::Pc& pc);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    platform::Pc& pc() { return pc_; }
    platform::Memory& memory() { return pc_.memory(); }
    // The data segment, also SS.
    static constexpr uint16_t ds() { return platform::memory_map::data_segment; }

    // --- near memory in the data segment (variables, descriptors, arrays)
    // Zeroed, word-aligned; BasicError out_of_memory when it does not fit.
    uint16_t allocate(uint16_t bytes);
    void release(uint16_t offset, uint16_t bytes);
    uint8_t peek(uint16_t offset) const { return pc_.memory().read8(ds(), offset); }
    void poke(uint16_t offset, uint8_t value) { memory().write8(ds(), offset, value); }
    int16_t peek_int(uint16_t offset) const { return int16_t(pc_.memory().read16(ds(), offset)); }
    void poke_int(uint16_t offset, int16_t value) {
        memory().write16(ds(), offset, uint16_t(value));
    }

    // --- strings
    // A new, empty string variable: the address of its descriptor.
    uint16_t new_string();
    // Gives the string at `descriptor` new characters in string space and
    // rewrites the descriptor; compacts when space runs short and throws
    // BasicError out_of_string_space only when it really is full.
    void assign(uint16_t descriptor, std::string_view bytes);
    // Adds `bytes` to the string's end where its characters lie, when string
    // space has the room right after them; false, and nothing changed,
    // where it has not (then assign the joined string).
    bool append(uint16_t descriptor, std::string_view bytes);
    std::string string_value(uint16_t descriptor) const;
    StringDescriptor descriptor(uint16_t address) const;
    // Empties the string and frees its characters (not the descriptor).
    void clear_string(uint16_t descriptor);
    // Frees a descriptor made by new_string, with its characters.
    void free_string(uint16_t descriptor);
    void compact_strings();
    // Room strings may still take, as after compaction: FRE("").
    uint32_t string_space_free() const;
    // Room below the lowest string as it is, without compaction: FRE(0).
    uint32_t string_space_gap() const;
    // What FRE(-1) tells: room for variables and arrays, string space's
    // unused room among it.
    uint32_t near_heap_free() const;
    // CLEAR ,,n: the stack takes `bytes` at the top of the segment, string
    // space ends below it. BasicError illegal_function_call for a size
    // below min_stack_bytes or past the segment, out_of_memory when the
    // heap and the strings that live would not fit below it.
    static constexpr uint32_t min_stack_bytes = 256;
    void set_stack_bytes(uint32_t bytes);
    uint32_t stack_bytes() const;

    // --- the stack (SS:SP), in the room CLEAR ,,n gives it
    // Moves SP down over `bytes` (rounded up to a word), zeroed, and
    // returns the new SP; BasicError out_of_stack_space when less is left
    // below SP.
    uint16_t push_stack(uint16_t bytes);
    uint16_t stack_pointer() const { return pc_.cpu().sp; }
    void set_stack_pointer(uint16_t sp) { pc_.cpu().sp = sp; }  // back to a value SP had
    // The stack's room below SP, counting the word SP stands on: FRE(-2).
    uint32_t stack_free() const;

    // --- arrays
    // A one-dimensional block of `count` elements, zeroed (string elements are
    // empty descriptors); returns the address of its descriptor.
    uint16_t new_array(uint16_t element_bytes, uint16_t count, int16_t lower_bound = 0,
                       bool strings = false);
    ArrayDescriptor array(uint16_t descriptor) const;
    // The same in far memory, in a segment of its own (element 0 at offset
    // 0), as QuickBASIC keeps dynamic numeric and record arrays; the
    // descriptor stays in the data segment. BasicError out_of_memory past
    // 64 KiB or when conventional memory has no such room left.
    uint16_t new_far_array(uint16_t element_bytes, uint32_t count, int16_t lower_bound);
    // Frees an array's elements and its descriptor, near or far.
    void free_array(uint16_t descriptor);
    // The far memory left for arrays: FRE(-1).
    uint32_t far_free() const;
    // The element service: address of the byte `byte_offset` into the
    // elements; BasicError subscript_out_of_range past the last element.
    uint16_t element_address(uint16_t descriptor, uint32_t byte_offset) const;
    // The INTEGER at `byte_offset` into the elements, in the array's own
    // segment (the data segment, or far memory for a dynamic array).
    int16_t element_int(uint16_t descriptor, uint32_t byte_offset) const;

    // --- libraries
    // Loads a library: places its private data in the data segment, set to
    // its initial image.
    void load(const Library& library);
    // Offset of a loaded library's private data.
    uint16_t private_data(std::string_view library) const;
    // A name two loaded libraries export is refused unless chosen here, or
    // unless the first loaded is preferred (set before loading any).
    void choose(std::string_view routine, std::string_view library);
    void prefer_first_loaded();
    bool prefers_first_loaded() const;
    // The routine CALL `name` would reach, or nullptr (unknown or ambiguous).
    const Routine* find(std::string_view name) const;
    // Which routine a CALL reaches, as this host resolves it.
    const Resolver& resolver() const;

    // --- CALL
    // Pushes the argument words in CALL order and a far return address, runs
    // the routine (which removes exactly its words), then checks that SP,
    // BP, SI, DI, DS and SS are as before and DF is clear. An unknown name,
    // or an argument list of another length or shape than the routine's, is
    // refused before anything is pushed.
    CallResult call(std::string_view name, const Arguments& arguments);
    // A CALL whose arguments are all single addresses.
    CallResult call(std::string_view name, std::span<const uint16_t> addresses);

    // --- named COMMON blocks (COMMON SHARED /NAME/)
    // The program's block `name` lies at `offset` and takes `bytes`.
    void register_common(std::string_view name, uint16_t offset, uint16_t bytes);
    // The program that registered block `name` has ended and freed it.
    void forget_common(std::string_view name);
    // The offset of block `name`, which a routine expects to be `bytes`
    // long. A program that declares no such block gets one of its own,
    // zeroed, kept for later calls; one of another size is a CallFault.
    uint16_t common(std::string_view name, uint16_t bytes);

    // --- the current segment (DEF SEG), the data segment until set
    uint16_t current_segment() const { return current_segment_; }
    void set_current_segment(uint16_t segment) { current_segment_ = segment; }

    // --- run-time services (console, files, sound, system), once attached
    void attach(Runtime* runtime) { runtime_ = runtime; }
    // A routine that needs the run time in a host without one is a fault of
    // the host program, reported rather than followed into a null pointer.
    Runtime& runtime() const {
        if (!runtime_) throw std::logic_error("no run time is attached to the host");
        return *runtime_;
    }
    bool has_runtime() const { return runtime_ != nullptr; }

  private:
    friend class Frame;  // for calls within a routine's own library
    struct Core;         // heap, string space, libraries, COMMON (host.cpp)

    CallResult call(std::string_view name, Signature signature, std::span<const uint16_t> words);
    // A call of `name` among the routines of library number `library`.
    void call_within(size_t library, std::string_view name, const Arguments& arguments);
    // The frame of one call of a resolved routine, its arguments of the
    // shape `signature`, and its checks.
    CallResult run(const Routine& routine, size_t library, Signature signature,
                   std::span<const uint16_t> words);

    platform::Pc& pc_;
    Runtime* runtime_ = nullptr;
    std::unique_ptr<Core> core_;
    uint16_t current_segment_;
};

}  // namespace qbkit::host
