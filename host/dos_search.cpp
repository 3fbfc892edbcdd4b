// Find first / find next through a transfer area of the run time's own.
#include "host/dos_search.h"

#include "host/host.h"
#include "host/scratch.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/regs.h"

namespace qbkit::host {

namespace {

namespace int21 = platform::int21;
namespace find_record = platform::dos_find_record;
using platform::Regs;

constexpr uint16_t dta_bytes = 48;  // the 43-byte record, word-rounded up

// The program's transfer area, put back when the search ends however it ends.
class TransferAreaKept {
  public:
    explicit TransferAreaKept(Host& host) : host_(host) {
        Regs r;
        r.set_ah(int21::get_transfer_area);
        saved_ = dos_call(host, r);
    }
    ~TransferAreaKept() {
        Regs r;
        r.set_ah(int21::set_transfer_area);
        r.ds = saved_.es;
        r.dx = saved_.bx;
        host_.pc().interrupt(int21::vector, r);
    }
    TransferAreaKept(const TransferAreaKept&) = delete;
    TransferAreaKept& operator=(const TransferAreaKept&) = delete;

  private:
    Host& host_;
    Regs saved_;
};

FoundEntry entry_at(Host& host, const Scratch& dta) {
    const uint16_t at = dta.offset();
    platform::Memory& memory = host.memory();
    FoundEntry entry;
    entry.name = dta.get_asciiz(find_record::name, find_record::name_bytes);
    entry.attributes = host.peek(uint16_t(at + find_record::attribute));
    entry.time = memory.read16(host.ds(), uint16_t(at + find_record::time));
    entry.date = memory.read16(host.ds(), uint16_t(at + find_record::date));
    entry.size = memory.read32(host.ds(), uint16_t(at + find_record::size));
    return entry;
}

}  // namespace

bool FoundEntry::directory() const {
    return attributes & platform::dos_attr::directory;
}

FoundEntries find_entries(Host& host, std::string_view spec, uint8_t attributes) {
    Scratch dta(host, dta_bytes);
    const DosName pattern(host, spec);
    const TransferAreaKept kept(host);
    Regs r;
    r.set_ah(int21::set_transfer_area);
    r.dx = dta.offset();
    dos_call(host, r);

    r = {};
    r.set_ah(int21::find_first);
    r.cx = attributes;
    r.dx = pattern.offset();
    Regs found = dos_call(host, r);
    FoundEntries result;
    if (found.cf) result.error = found.ax;
    while (!found.cf) {
        host.pc().frontend().busy();  // a folder of thousands stays stoppable
        result.entries.push_back(entry_at(host, dta));
        r = {};
        r.set_ah(int21::find_next);
        found = dos_call(host, r);
    }
    return result;
}

}  // namespace qbkit::host
