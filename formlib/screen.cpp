// The screen routines: QUIKPRT, SVSCRN, RSTSCRN and BOXES write page 0 of
// video memory themselves, in step with the retrace on the colour segment;
// FADE dissolves the text; DSCROLL, USCROLL and PRTSCRN go through the BIOS.
#include <array>
#include <cstdint>

#include "formlib/formlib.h"
#include "formlib/frames.h"
#include "platform/attributes.h"
#include "platform/devices.h"
#include "platform/direct_video.h"
#include "platform/interrupts.h"

namespace qbkit::formlib {

namespace {
using namespace platform;
namespace dv = platform::direct_video;

constexpr uint16_t screen_cells = dv::page_cells;  // what SVSCRN and RSTSCRN copy
constexpr uint8_t blank = ' ';

// A whole cell in one store, as the monochrome segment is written.
void store_cell(Memory& memory, uint16_t segment, uint16_t offset, uint8_t character,
                uint8_t attribute) {
    memory.write16(segment, offset, dv::cell_word(character, attribute));
}

// --- BOXES

struct BoxFrame {
    int top, left, bottom, right;  // the interior, rows and columns from 1
};

// clang-format off
//                                         top  left  bottom  right
constexpr std::array<BoxFrame, 5> numbered_frames{{
    {2,  2,  24, 38},   // 1: left half
    {2,  42, 24, 79},   // 2: right half
    {2,  2,  11, 79},   // 3: upper part
    {14, 2,  24, 79},   // 4: lower part
    {2,  2,  24, 79},   // 5: whole screen
}};
constexpr BoxFrame centred_frame{6, 20, 18, 60};
// clang-format on

constexpr uint8_t boxes_foreground = 0x0F;
constexpr uint8_t boxes_blink_colour = platform::attr::blinking_foreground;
constexpr uint8_t blink_attribute = platform::attr::blink;

const BoxFrame& boxes_frame(uint8_t selector) {
    return selector >= 1 && selector <= numbered_frames.size() ? numbered_frames[selector - 1]
                                                               : centred_frame;
}

// 0 blanks the frame's area; 1 to 3 are the first three styles, any other
// value the fourth.
const FrameStyle& boxes_style(uint8_t style) {
    if (style == 0) return blank_frame;
    return frame_styles[std::min<size_t>(style, frame_styles.size()) - 1];
}

uint8_t boxes_attribute(uint8_t colour) {
    return uint8_t((colour & boxes_foreground) |
                   (colour & boxes_blink_colour ? blink_attribute : 0));
}

// --- FADE

struct FadeArea {
    uint16_t segment = 0;
    uint16_t cells = 0;  // 0: not a text mode, nothing to fade
};

FadeArea fade_area(uint8_t mode) {
    switch (mode) {
        case 7:
            return {video::mono_segment, screen_cells};
        case 2:
        case 3:
            return {video::colour_segment, screen_cells};
        case 0:
        case 1:
            return {video::colour_segment, screen_cells / 2};
        default:
            return {};
    }
}

// One step of a character code towards the blank, the code taken as a signed
// byte: codes 33-127 go down, 0-31 and 128-255 go up (255 wrapping to 0).
uint8_t towards_blank(uint8_t character) {
    return int8_t(character) > int8_t(blank) ? uint8_t(character - 1) : uint8_t(character + 1);
}

// One pass over the cells; how many it changed. Attribute bytes are left alone.
int fade_pass(Memory& memory, const FadeArea& area) {
    int changed = 0;
    for (uint16_t cell = 0; cell < area.cells; ++cell) {
        const auto offset = uint16_t(cell * dv::cell_bytes);
        const uint8_t character = memory.read8(area.segment, offset);
        if (character == blank) continue;
        memory.write8(area.segment, offset, towards_blank(character));
        ++changed;
    }
    return changed;
}

// Waits out one displayed frame: a new horizontal retrace for every line that
// shows, and the vertical retrace after them. On the timed retrace that is a
// sixtieth of a second, and the frame's start has the screen shown; on the
// counted one it takes no time.
void wait_for_frame(Pc& pc, uint16_t status_port) {
    for (int line = 0; line <= CrtStatus::visible_lines; ++line)
        dv::wait_for_new_retrace(pc, status_port);
}

// --- DSCROLL, USCROLL

void bios_scroll(host::Frame& frame, uint8_t function) {
    Regs r;
    r.set_ah(function);
    r.set_al(frame.get_low_byte(0));
    r.set_bh(0);  // lines that come in are blank on black
    r.set_ch(uint8_t(frame.get_low_byte(1) - 1));
    r.set_cl(uint8_t(frame.get_low_byte(2) - 1));
    r.set_dh(uint8_t(frame.get_low_byte(3) - 1));
    r.set_dl(uint8_t(frame.get_low_byte(4) - 1));
    frame.pc().interrupt(int10::vector, r);
}

}  // namespace

// Only the characters that land on page 0 are written; with none, nothing
// is waited for either.
void QUIKPRT(host::Frame& frame) {
    const host::StringDescriptor text = frame.get_descriptor(0);
    Pc& pc = frame.pc();
    Memory& memory = frame.memory();
    const dv::Video video = dv::video(memory);
    const dv::PageRun run =
        dv::run_on_page(video.columns, frame.get_int(1), frame.get_int(2), text.length);
    if (run.count == 0) return;
    const uint8_t attribute = frame.get_low_byte(3);
    uint16_t cell = run.offset_bytes;
    const auto character_at = [&](uint16_t i) {
        return memory.read8(frame.ds(), uint16_t(text.offset + run.skipped + i));
    };
    if (video.monochrome) {
        for (uint16_t i = 0; i < run.count; ++i, cell += dv::cell_bytes)
            store_cell(memory, video.segment, cell, character_at(i), attribute);
        return;
    }
    // Two retraces a character, one for each byte, with interrupts off for
    // the whole string.
    const dv::InterruptsOff off(pc);
    for (uint16_t i = 0; i < run.count; ++i, cell += dv::cell_bytes) {
        dv::wait_for_new_retrace(pc, video.status_port);
        memory.write8(video.segment, cell, character_at(i));
        dv::wait_for_new_retrace(pc, video.status_port);
        memory.write8(video.segment, uint16_t(cell + 1), attribute);
    }
}

namespace {

// SVSCRN and RSTSCRN: 2000 words between page 0 and the buffer, each just
// after a new retrace begins on the colour segment, interrupts off for the
// whole copy.
template <typename MoveWord>
void copy_screen(host::Frame& frame, MoveWord move_word) {
    Pc& pc = frame.pc();
    const dv::Video video = dv::video(frame.memory());
    const auto buffer = uint16_t(frame.get_int(0));
    if (video.monochrome) {
        for (uint16_t i = 0; i < screen_cells; ++i)
            move_word(video.segment, buffer, uint16_t(i * dv::cell_bytes));
        return;
    }
    const dv::InterruptsOff off(pc);
    for (uint16_t i = 0; i < screen_cells; ++i) {
        dv::wait_for_new_retrace(pc, video.status_port);
        move_word(video.segment, buffer, uint16_t(i * dv::cell_bytes));
    }
}

}  // namespace

void SVSCRN(host::Frame& frame) {
    Memory& memory = frame.memory();
    const uint16_t ds = frame.ds();
    copy_screen(frame, [&](uint16_t segment, uint16_t buffer, uint16_t at) {
        memory.write16(ds, uint16_t(buffer + at), memory.read16(segment, at));
    });
}

void RSTSCRN(host::Frame& frame) {
    Memory& memory = frame.memory();
    const uint16_t ds = frame.ds();
    copy_screen(frame, [&](uint16_t segment, uint16_t buffer, uint16_t at) {
        memory.write16(segment, at, memory.read16(ds, uint16_t(buffer + at)));
    });
}

void BOXES(host::Frame& frame) {
    Pc& pc = frame.pc();
    const dv::Video video = dv::video(pc.memory());
    const auto columns = uint8_t(video.columns);  // its low byte
    const BoxFrame& box = boxes_frame(frame.get_low_byte(0));
    const FrameStyle& style = boxes_style(frame.get_low_byte(1));
    const uint8_t attribute = boxes_attribute(frame.get_low_byte(2));
    const int width = box.right - box.left + 1;
    // The frames are laid out for 80 columns; on a narrower screen the cells
    // past the row's end are left out instead of running into the next rows.
    const auto put_line = [&](int row, const std::string& line) {
        for (size_t i = 0; i < line.size(); ++i) {
            const int column = box.left - 1 + int(i);
            if (column > columns) break;
            const uint16_t offset = dv::cell_offset(columns, row, column);
            const auto character = uint8_t(line[i]);
            if (video.monochrome)
                store_cell(pc.memory(), video.segment, offset, character, attribute);
            else
                dv::put_cell_in_retrace(pc, video, offset, character, attribute);
        }
    };
    put_line(box.top - 1, top_line(style, width));
    const std::string side = side_line(style, width);
    for (int row = box.top; row <= box.bottom; ++row) put_line(row, side);
    put_line(box.bottom + 1, bottom_line(style, width));
}

void FADE(host::Frame& frame) {
    Pc& pc = frame.pc();
    Regs r;
    r.set_ah(int10::video_state);
    pc.interrupt(int10::vector, r);
    const FadeArea area = fade_area(r.al());
    if (area.cells == 0) return;
    const uint16_t status_port = dv::status_port(pc.memory());
    // Each pass that changed something is shown for a frame, so the text is
    // seen to dissolve rather than vanish at once.
    while (fade_pass(pc.memory(), area) != 0) wait_for_frame(pc, status_port);
}

void DSCROLL(host::Frame& frame) {
    bios_scroll(frame, int10::scroll_down);
}

void USCROLL(host::Frame& frame) {
    bios_scroll(frame, int10::scroll_up);
}

void PRTSCRN(host::Frame& frame) {
    Regs r;
    frame.pc().interrupt(int05::vector, r);
}

}  // namespace qbkit::formlib
