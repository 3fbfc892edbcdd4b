// The run-time core: near memory, strings, arrays, loaded libraries, CALL.
#include "host/host.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "host/errors.h"
#include "host/far_heap.h"
#include "host/frame.h"
#include "host/layout.h"
#include "host/near_heap.h"
#include "host/preserved.h"
#include "host/string_space.h"
#include "host/text.h"
#include "platform/bda.h"

namespace qbkit::host {

namespace {

// Where CALL returns to: the program's code, just past its PSP.
constexpr uint16_t return_cs = platform::memory_map::psp_segment + 0x10;
constexpr uint16_t return_ip = 0x0100;
// A frame from SP up: the routine's saved BP and the far return address,
// then from Frame::first_argument the argument words, the last one pushed
// first.
constexpr uint16_t saved_bp_at = 0, return_ip_at = 2, return_cs_at = 4;

// `value` little-endian at `at` of `bytes`.
void put_word(std::span<uint8_t> bytes, size_t at, uint16_t value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

}  // namespace

struct Host::Core {
    struct Common {
        uint16_t offset;
        uint16_t bytes;
    };

    explicit Core(platform::Memory& memory)
        : heap(layout::heap_begin, layout::default_stack_bottom),
          strings(memory, platform::memory_map::data_segment, heap, layout::default_stack_bottom),
          far(layout::far_first_segment,
              uint32_t{platform::BiosDataView(memory).memory_kb()} * layout::paragraphs_per_kb) {}

    NearHeap heap;
    StringSpace strings;  // above the heap, sharing its room
    FarHeap far;          // conventional memory above the data segment
    uint32_t stack_bottom = layout::default_stack_bottom;
    Resolver resolver;
    std::vector<uint16_t> private_data;               // of each library, in load order
    std::unordered_map<std::string, Common> commons;  // by upper-cased name
    std::vector<uint8_t> frame;  // a CALL's frame as its pushes leave it, reused
};

Host::Host(platform::Pc& pc)
    : pc_(pc), core_(std::make_unique<Core>(pc.memory())), current_segment_(ds()) {
    platform::Regs& cpu = pc_.cpu();
    cpu.ds = cpu.ss = cpu.es = ds();
    cpu.sp = layout::stack_top;
    cpu.bp = 0;
    cpu.df = false;
}

Host::~Host() = default;

// --- near memory

uint16_t Host::allocate(uint16_t bytes) {
    auto offset = core_->heap.allocate(bytes);
    if (!offset && core_->strings.lend_to_heap(bytes)) offset = core_->heap.allocate(bytes);
    if (!offset) throw BasicError{basic_error::out_of_memory};
    memory().fill(ds(), *offset, NearHeap::rounded(bytes), 0);
    return *offset;
}

void Host::release(uint16_t offset, uint16_t bytes) {
    core_->heap.release(offset, bytes);
}

// --- strings

uint16_t Host::new_string() {
    return allocate(string_descriptor_bytes);
}

void Host::assign(uint16_t descriptor, std::string_view bytes) {
    core_->strings.assign(descriptor, bytes);
}

bool Host::append(uint16_t descriptor, std::string_view bytes) {
    return core_->strings.append(descriptor, bytes);
}

StringDescriptor Host::descriptor(uint16_t address) const {
    const platform::Memory& m = pc_.memory();
    return {m.read16(ds(), address), m.read16(ds(), uint16_t(address + 2))};
}

std::string Host::string_value(uint16_t address) const {
    const StringDescriptor d = descriptor(address);
    std::string out(d.length, '\0');
    pc_.memory().read_bytes(ds(), d.offset,
                            std::span(reinterpret_cast<uint8_t*>(out.data()), out.size()));
    return out;
}

void Host::clear_string(uint16_t descriptor) {
    core_->strings.release(descriptor);
}

void Host::free_string(uint16_t descriptor) {
    clear_string(descriptor);
    release(descriptor, string_descriptor_bytes);
}

void Host::compact_strings() {
    core_->strings.compact();
}
uint32_t Host::string_space_free() const {
    return core_->strings.free_bytes();
}

uint32_t Host::string_space_gap() const {
    return core_->strings.gap_bytes();
}

uint32_t Host::stack_bytes() const {
    return layout::stack_end - core_->stack_bottom;
}

uint32_t Host::near_heap_free() const {
    return core_->heap.free_bytes() + core_->strings.unused_bytes();
}

uint16_t Host::push_stack(uint16_t bytes) {
    const uint32_t rounded = (uint32_t(bytes) + 1) & ~1u;
    const uint32_t sp = pc_.cpu().sp;
    if (sp < core_->stack_bottom + rounded) throw BasicError{basic_error::out_of_stack_space};
    pc_.cpu().sp = uint16_t(sp - rounded);
    if (uint8_t* frame = memory().plain_bytes(ds(), pc_.cpu().sp, rounded))
        std::memset(frame, 0, rounded);
    else
        memory().fill(ds(), pc_.cpu().sp, rounded, 0);
    return pc_.cpu().sp;
}

uint32_t Host::stack_free() const {
    const uint32_t top = uint32_t(pc_.cpu().sp) + 2;
    return top > core_->stack_bottom ? top - core_->stack_bottom : 0;
}

void Host::set_stack_bytes(uint32_t bytes) {
    const uint32_t bottom = layout::stack_end - ((bytes + 1) & ~1u);
    if (bytes < min_stack_bytes || bytes > layout::stack_end - layout::heap_begin)
        throw BasicError{basic_error::illegal_function_call};
    if (!core_->strings.move_end(bottom)) throw BasicError{basic_error::out_of_memory};
    core_->stack_bottom = bottom;
}

// --- arrays

uint16_t Host::new_array(uint16_t element_bytes, uint16_t count, int16_t lower_bound, bool) {
    // String elements are descriptors, and a zeroed descriptor is an empty string.
    const uint32_t bytes = uint32_t{element_bytes} * count;
    if (bytes > 0xFFFF - array_descriptor_words * 2u) throw BasicError{basic_error::out_of_memory};
    const uint16_t descriptor = allocate(array_descriptor_words * 2);
    uint16_t elements = 0;
    try {
        elements = allocate(uint16_t(bytes));
    } catch (const BasicError&) {
        release(descriptor, array_descriptor_words * 2);
        throw;
    }
    const uint16_t words[array_descriptor_words] = {elements, ds(), element_bytes,
                                                    uint16_t(lower_bound), count};
    for (uint16_t i = 0; i < array_descriptor_words; ++i)
        memory().write16(ds(), uint16_t(descriptor + 2 * i), words[i]);
    return descriptor;
}

uint16_t Host::new_far_array(uint16_t element_bytes, uint32_t count, int16_t lower_bound) {
    const uint32_t bytes = uint32_t{element_bytes} * count;
    if (count > 0xFFFF) throw BasicError{basic_error::out_of_memory};
    const std::optional<uint16_t> segment = core_->far.allocate(bytes);
    if (!segment) throw BasicError{basic_error::out_of_memory};
    uint16_t descriptor = 0;
    try {
        descriptor = allocate(array_descriptor_words * 2);
    } catch (const BasicError&) {
        core_->far.release(*segment);
        throw;
    }
    memory().fill(*segment, 0, bytes, 0);
    const uint16_t words[array_descriptor_words] = {0, *segment, element_bytes,
                                                    uint16_t(lower_bound), uint16_t(count)};
    for (uint16_t i = 0; i < array_descriptor_words; ++i)
        memory().write16(ds(), uint16_t(descriptor + 2 * i), words[i]);
    return descriptor;
}

void Host::free_array(uint16_t descriptor) {
    const ArrayDescriptor a = array(descriptor);
    if (a.segment == ds())
        release(a.element0, uint16_t(uint32_t{a.element_bytes} * a.count));
    else
        core_->far.release(a.segment);
    release(descriptor, array_descriptor_words * 2);
}

uint32_t Host::far_free() const {
    return core_->far.free_bytes();
}

ArrayDescriptor Host::array(uint16_t descriptor) const {
    const platform::Memory& m = pc_.memory();
    const auto word = [&](int i) { return m.read16(ds(), uint16_t(descriptor + 2 * i)); };
    return {word(0), word(1), word(2), word(3), word(4)};
}

uint16_t Host::element_address(uint16_t descriptor, uint32_t byte_offset) const {
    const ArrayDescriptor a = array(descriptor);
    if (byte_offset >= uint32_t{a.element_bytes} * a.count)
        throw BasicError{basic_error::subscript_out_of_range};
    return uint16_t(a.element0 + byte_offset);
}

int16_t Host::element_int(uint16_t descriptor, uint32_t byte_offset) const {
    const uint16_t at = element_address(descriptor, byte_offset);
    return int16_t(pc_.memory().read16(array(descriptor).segment, at));
}

Arguments::Arguments(std::initializer_list<uint16_t> addresses) : words_(addresses) {
    signature_.arguments = uint16_t(addresses.size());
}

Arguments& Arguments::add(uint16_t address) {
    words_.push_back(address);
    ++signature_.arguments;
    return *this;
}

Arguments& Arguments::add_array(const ArrayDescriptor& d) {
    // The first word pushed lies highest in the argument area, so the
    // descriptor goes on last word first.
    for (const uint16_t w : {d.count, d.lower_bound, d.element_bytes, d.segment, d.element0})
        words_.push_back(w);
    if (signature_.arguments < Signature::most_arrays)
        signature_.whole_arrays |= 1u << signature_.arguments;
    ++signature_.arguments;
    return *this;
}

// --- libraries

void Host::load(const Library& library) {
    for (const Library* loaded : core_->resolver.libraries())
        if (loaded == &library) return;
    if (library.initial_data.size() > library.private_data_bytes)
        throw std::logic_error(std::string(library.name) +
                               ": the initial image is larger than the private data");
    for (const Routine& routine : library.routines)
        if (routine.arguments < Signature::most_arrays &&
            routine.array_arguments >> routine.arguments != 0)
            throw std::logic_error(std::string(routine.name) +
                                   ": a whole array past the last argument");
    const uint16_t data =
        library.private_data_bytes == 0 ? 0 : allocate(library.private_data_bytes);
    for (size_t i = 0; i < library.initial_data.size(); ++i)
        poke(uint16_t(data + i), library.initial_data[i]);
    core_->private_data.push_back(data);
    core_->resolver.add(library);
}

uint16_t Host::private_data(std::string_view library) const {
    const auto loaded = core_->resolver.libraries();
    for (size_t i = 0; i < loaded.size(); ++i)
        if (same_upper(loaded[i]->name, library)) return core_->private_data[i];
    throw std::invalid_argument("library not loaded: " + std::string(library));
}

void Host::choose(std::string_view routine, std::string_view library) {
    core_->resolver.choose(routine, library);
}

void Host::prefer_first_loaded() {
    core_->resolver.prefer_first_added();
}

bool Host::prefers_first_loaded() const {
    return core_->resolver.prefers_first_added();
}

const Routine* Host::find(std::string_view name) const {
    return core_->resolver.find(name);
}

const Resolver& Host::resolver() const {
    return core_->resolver;
}

// --- named COMMON blocks

void Host::register_common(std::string_view name, uint16_t offset, uint16_t bytes) {
    core_->commons[ascii_upper(name)] = {offset, bytes};
}

void Host::forget_common(std::string_view name) {
    core_->commons.erase(ascii_upper(name));
}

uint16_t Host::common(std::string_view name, uint16_t bytes) {
    const std::string key = ascii_upper(name);
    const auto it = core_->commons.find(key);
    if (it == core_->commons.end()) {
        const uint16_t offset = allocate(bytes);
        core_->commons.emplace(key, Core::Common{offset, bytes});
        return offset;
    }
    if (it->second.bytes != bytes)
        throw CallFault("COMMON block /" + key + "/ takes " + std::to_string(it->second.bytes) +
                        " bytes in this program; " + std::to_string(bytes) + " are expected");
    return it->second.offset;
}

// --- CALL

CallResult Host::call(std::string_view name, const Arguments& arguments) {
    return call(name, arguments.signature(), arguments.words());
}

CallResult Host::call(std::string_view name, std::span<const uint16_t> addresses) {
    return call(name, {uint16_t(std::min<size_t>(addresses.size(), UINT16_MAX)), 0}, addresses);
}

CallResult Host::call(std::string_view name, Signature signature, std::span<const uint16_t> words) {
    const Target target = core_->resolver.target(name, signature);
    if (!target.routine) return {false, core_->resolver.refusal(name, signature)};
    return run(*target.routine, target.library, signature, words);
}

void Host::call_within(size_t library, std::string_view name, const Arguments& arguments) {
    Resolution target = core_->resolver.resolve_within(library, name, arguments.signature());
    if (!target.routine) throw CallFault(target.refusal);
    const CallResult result =
        run(*target.routine, library, arguments.signature(), arguments.words());
    if (!result.ok) throw CallFault(result.message);
}

CallResult Host::run(const Routine& routine, size_t library, Signature signature,
                     std::span<const uint16_t> words) {
    platform::Regs& cpu = pc_.cpu();
    platform::Memory& m = memory();
    // Between calls DS = SS = the data segment with DF clear, whatever a
    // service left in the registers.
    cpu.ds = cpu.ss = ds();
    cpu.df = false;
    const uint32_t frame_bytes = 2u * words.size() + Frame::first_argument;
    if (cpu.sp < core_->stack_bottom + frame_bytes)
        return {false, std::string(routine.name) + ": out of stack space"};

    const Preserved host_regs(cpu);
    // The pushes of the arguments and the far return address, and the
    // routine's prologue (push bp; mov bp, sp), made as one block store of
    // what they leave on the stack.
    std::vector<uint8_t>& frame_image = core_->frame;
    frame_image.resize(frame_bytes);
    for (size_t i = 0; i < words.size(); ++i)
        put_word(frame_image, frame_bytes - 2 * (i + 1), words[i]);
    put_word(frame_image, return_cs_at, return_cs);
    put_word(frame_image, return_ip_at, return_ip);
    put_word(frame_image, saved_bp_at, cpu.bp);
    cpu.sp = uint16_t(cpu.sp - frame_bytes);
    m.write_bytes(cpu.ss, cpu.sp, frame_image);
    cpu.bp = cpu.sp;

    Frame frame(*this, routine, library, core_->private_data[library], signature);
    try {
        routine.entry(frame);
    } catch (const CallFault& fault) {
        host_regs.restore(cpu);
        return {false, std::string(routine.name) + ": " + fault.what()};
    } catch (...) {
        host_regs.restore(cpu);
        throw;
    }

    // Its epilogue: pop bp; retf 2 * words.
    const auto pop = [&] {
        const uint16_t w = m.read16(cpu.ss, cpu.sp);
        cpu.sp = uint16_t(cpu.sp + 2);
        return w;
    };
    cpu.bp = pop();
    const uint16_t ip = pop();
    const uint16_t cs = pop();
    cpu.sp = uint16_t(cpu.sp + 2 * words.size());

    std::string_view fault = host_regs.broken(cpu);
    if (fault.empty() && (ip != return_ip || cs != return_cs))
        fault = "overwrote its return address";
    if (fault.empty()) return {};
    host_regs.restore(cpu);
    return {false, std::string(routine.name) + " " + std::string(fault)};
}

}  // namespace qbkit::host
