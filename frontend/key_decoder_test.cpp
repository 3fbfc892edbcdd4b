#include "frontend/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bda.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pc.h"

namespace qbkit::frontend {
namespace {

std::vector<InputEvent> drain(KeyDecoder& decoder) {
    std::vector<InputEvent> events;
    while (decoder.has_event()) events.push_back(decoder.take_event());
    return events;
}

std::vector<InputEvent> decode(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.finish();
    return drain(decoder);
}

std::vector<uint16_t> key_words(std::string_view bytes) {
    std::vector<uint16_t> words;
    for (const auto& event : decode(bytes)) words.push_back(std::get<PcKey>(event).word());
    return words;
}

struct KeyCase {
    const char* what;
    std::string bytes;
    std::vector<uint16_t> keys;  // scan << 8 | character
};

// clang-format off
const KeyCase key_cases[] = {
    {"letters",            "aZ",                {0x1E61, 0x2C5A}},
    {"digits and shift",   "1!0)",              {0x0231, 0x0221, 0x0B30, 0x0B29}},
    {"punctuation",        "-=[];'`\\,./ ",     {0x0C2D, 0x0D3D, 0x1A5B, 0x1B5D, 0x273B, 0x2827,
                                                 0x2960, 0x2B5C, 0x332C, 0x342E, 0x352F, 0x3920}},
    {"shifted punctuation","_+{}:\"~|<>?",      {0x0C5F, 0x0D2B, 0x1A7B, 0x1B7D, 0x273A, 0x2822,
                                                 0x297E, 0x2B7C, 0x333C, 0x343E, 0x353F}},
    {"enter as CR",        "\r",                {0x1C0D}},
    {"enter as LF",        "\n",                {0x1C0D}},
    {"CR LF is one enter", "\r\n\n",            {0x1C0D, 0x1C0D}},
    {"lone escape",        "\x1b",              {0x011B}},
    {"escape escape",      "\x1b\x1b",          {0x011B, 0x011B}},
    {"escape then enter",  "\x1b\r",            {0x011B, 0x1C0D}},
    {"backspace DEL",      "\x7f",              {0x0E08}},
    {"backspace BS",       "\x08",              {0x0E08}},
    {"tab",                "\t",                {0x0F09}},
    {"shift tab",          "\x1b[Z",            {0x0F00}},
    {"ctrl letters",       "\x01\x03\x1a",      {0x1E01, 0x2E03, 0x2C1A}},
    {"ctrl punctuation",   std::string("\x1c\x1d\x1e\x1f\0", 5), {0x2B1C, 0x1B1D, 0x071E, 0x0C1F, 0x0300}},
    {"alt letters",        "\x1bx\x1bX",        {0x2D00, 0x2D00}},
    {"alt digit row",      "\x1b" "1\x1b" "0\x1b=", {0x7800, 0x8100, 0x8300}},
    {"F1-F4 SS3",          "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"F1-F5 VT220",        "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
    {"F6-F10",             "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {0x4000, 0x4100, 0x4200, 0x4300, 0x4400}},
    {"F11 F12",            "\x1b[23~\x1b[24~",  {0x8500, 0x8600}},
    {"Linux console F1",   "\x1b[[A\x1b[[E",    {0x3B00, 0x3F00}},
    {"shift F1, ctrl F2",  "\x1b[1;2P\x1b[1;5Q",{0x5400, 0x5F00}},
    {"alt F5, shift F12",  "\x1b[15;3~\x1b[24;2~", {0x6C00, 0x8800}},
    {"arrows",             "\x1b[A\x1b[D\x1b[C\x1b[B", {0x4800, 0x4B00, 0x4D00, 0x5000}},
    {"arrows SS3",         "\x1bOA\x1bOD",      {0x4800, 0x4B00}},
    {"home end",           "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH", {0x4700, 0x4F00, 0x4700, 0x4F00, 0x4700}},
    {"page up and down",   "\x1b[5~\x1b[6~",    {0x4900, 0x5100}},
    {"insert delete",      "\x1b[2~\x1b[3~",    {0x5200, 0x5300}},
    {"ctrl left right",    "\x1b[1;5D\x1b[1;5C",{0x7300, 0x7400}},
    {"ctrl end pgdn home", "\x1b[1;5F\x1b[6;5~\x1b[1;5H", {0x7500, 0x7600, 0x7700}},
    {"ctrl page up",       "\x1b[5;5~",         {0x8400}},
    {"alt up, ctrl up",    "\x1b[1;3A\x1b[1;5A",{0x9800, 0x8D00}},
    {"shift arrow",        "\x1b[1;2B",         {0x5000}},
    {"ctrl ins del",       "\x1b[2;5~\x1b[3;5~", {0x9200, 0x9300}},
    {"alt home end pgdn",  "\x1b[1;3H\x1b[1;3F\x1b[6;3~", {0x9700, 0x9F00, 0xA100}},
    {"ctrl F11, alt F12",  "\x1b[23;5~\x1b[24;3~", {0x8900, 0x8C00}},
    {"ctrl F10, alt F1",   "\x1b[21;5~\x1b[1;3P", {0x6700, 0x6800}},
    {"shift F10",          "\x1b[21;2~",        {0x5D00}},
    {"unknown sequence",   "\x1b[99~x",         {0x2D78}},
    {"broken sequence",    "\x1b[1\r",          {0x1A00, 0x0231, 0x1C0D}},  // Alt+[ 1 Enter
    {"cut-off sequence",   "\x1b[1;5",          {0x1A00, 0x0231, 0x273B, 0x0635}},
    {"alt O alone",        "\x1bO",             {0x1800}},
    {"utf-8 to code page", "é░☺",               {0x0082, 0x00B0, 0x0001}},
    {"utf-8 outside",      "€a",                {0x1E61}},
    {"raw code page byte", "\x82" "a",          {0x0082, 0x1E61}},
};
// clang-format on

TEST(KeyDecoder, KeyTable) {
    for (const auto& c : key_cases) EXPECT_EQ(key_words(c.bytes), c.keys) << c.what;
}

namespace kbflag = platform::kbflag;
constexpr uint8_t shift = kbflag::left_shift, ctrl = kbflag::ctrl, alt = kbflag::alt;

std::vector<uint8_t> held_of(std::string_view bytes) {
    std::vector<uint8_t> held;
    for (const auto& event : decode(bytes)) {
        if (const auto* key = std::get_if<PcKey>(&event)) held.push_back(key->held);
        if (const auto* report = std::get_if<MouseReport>(&event)) held.push_back(report->held);
        if (const auto* keys = std::get_if<HeldKeys>(&event)) held.push_back(keys->held);
    }
    return held;
}

struct HeldCase {
    const char* what;
    std::string bytes;
    std::vector<uint8_t> held;  // Shift, Ctrl, Alt with each event
};

// clang-format off
const HeldCase held_cases[] = {
    {"plain keys",              "a1\r\x1b[A",          {0, 0, 0, 0}},
    {"shifted characters",      "A!~",                  {shift, shift, shift}},
    {"ctrl letters and ^]",     "\x01\x1d",             {ctrl, ctrl}},
    {"alt by escape",           "\x1bx\x1bX",           {alt, alt | shift}},
    {"shift tab",               "\x1b[Z",               {shift}},
    {"xterm modifiers",         "\x1b[1;2A\x1b[1;5C\x1b[15;3~\x1b[1;8P", {shift, ctrl, alt, shift | alt | ctrl}},
    {"mouse with modifiers",    "\x1b[<4;1;1M\x1b[<24;1;1m", {shift, alt | ctrl}},
    {"kitty shift alone",       "\x1b[57441;2u" "a" "\x1b[57441;1:3u" "a", {shift, shift, 0, 0}},
    {"kitty right ctrl, alt",   "\x1b[57448u\x1b[57443u\x1b[57448;1:3u", {ctrl, ctrl | alt, alt}},
};
// clang-format on

TEST(KeyDecoder, ModifiersHeldWithEachKey) {
    for (const auto& c : held_cases) EXPECT_EQ(held_of(c.bytes), c.held) << c.what;
}

// The kitty keyboard protocol's lock keys: a press is the key, a release nothing.
TEST(KeyDecoder, LockKeysOfTheKittyProtocol) {
    EXPECT_EQ(key_words("\x1b[57358u\x1b[57360;1:1u\x1b[57359u\x1b[57358;1:3u"),
              (std::vector<uint16_t>{0x3A00, 0x4500, 0x4600}));
}

TEST(KeyDecoder, EveryPrintableAsciiCharacterHasItsKey) {
    for (int c = 0x20; c < 0x7F; ++c) {
        const auto words = key_words(std::string(1, char(c)));
        ASSERT_EQ(words.size(), 1u) << c;
        EXPECT_EQ(words[0] & 0xFF, c);
        EXPECT_NE(words[0] >> 8, 0) << "no scan code for " << char(c);
    }
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWaits) {
    KeyDecoder decoder;
    decoder.feed("\x1b[1;");
    EXPECT_TRUE(decoder.pending());
    EXPECT_FALSE(decoder.has_event());
    decoder.feed("5C\xe2\x96");
    EXPECT_TRUE(decoder.pending());
    decoder.feed("\x91");
    EXPECT_FALSE(decoder.pending());
    const std::vector<InputEvent> expected{PcKey{0x74, 0, platform::kbflag::ctrl}, PcKey{0, 0xB0}};
    EXPECT_EQ(drain(decoder), expected);
}

TEST(KeyDecoder, LoneEscapeWaitsUntilFinish) {
    KeyDecoder decoder;
    decoder.feed("\x1b");
    EXPECT_FALSE(decoder.has_event());
    decoder.finish();
    const std::vector<InputEvent> expected{PcKey{0x01, 0x1B}};
    EXPECT_EQ(drain(decoder), expected);
}

TEST(KeyDecoder, CrThenLfInTheNextReadIsOneEnter) {
    KeyDecoder decoder;
    decoder.feed("\r");
    decoder.feed("\nx");
    const std::vector<InputEvent> expected{PcKey{0x1C, 0x0D}, PcKey{0x2D, 'x'}};
    EXPECT_EQ(drain(decoder), expected);
}

TEST(KeyDecoder, SgrMouseReports) {
    // left press at (10,5), drag to (11,5), right press, left release, wheel.
    const auto events =
        decode("\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<2;11;5M\x1b[<0;11;6m\x1b[<64;1;1M");
    const std::vector<InputEvent> expected{MouseReport{10, 5, 0x01}, MouseReport{11, 5, 0x01},
                                           MouseReport{11, 5, 0x03}, MouseReport{11, 6, 0x02}};
    EXPECT_EQ(events, expected);
}

TEST(KeyDecoder, MouseReportsInAGraphicsModeSpanTheVirtualScreen) {
    platform::Pc pc;
    platform::Regs regs;
    regs.ax = 0x12;  // INT 10h: mode 12h, 640 x 480
    pc.interrupt(0x10, regs);
    regs.ax = 0;  // mouse reset: rows 0-479
    pc.mouse().service(regs);
    const auto at = [&](MouseReport report, PictureCells cells) {
        deliver(pc, report, cells);
        return std::pair{pc.mouse().x(), pc.mouse().y()};
    };
    // The mode's character grid, 80 x 30 cells, without a picture's cells.
    EXPECT_EQ(at(MouseReport{41, 16}, {}), std::pair(320, 240));
    // The 60 x 20 cells a picture covers in the terminal.
    EXPECT_EQ(at(MouseReport{31, 11}, {60, 20}), std::pair(320, 240));
    EXPECT_EQ(at(MouseReport{80, 25}, {60, 20}), std::pair(639, 479)) << "beyond it: the edge";
}

TEST(KeyDecoder, DeliverFeedsTheBiosRingAndTheMouseDriver) {
    platform::Pc pc;
    deliver(pc, PcKey{0x3B, 0});  // F1
    deliver(pc, PcKey{0x4B, 0});  // left arrow, a grey key
    deliver(pc, PcKey{0x74, 0});  // Ctrl+Right
    deliver(pc, PcKey{0x1E, 'a'});
    const uint16_t expected[] = {0x3B00, 0x4B00, 0x7400, 0x1E61};
    for (const uint16_t word : expected) EXPECT_EQ(pc.keyboard().pop(), word);
    EXPECT_FALSE(pc.keyboard().has_key());

    deliver(pc, MouseReport{11, 6, 0x01});
    platform::Regs regs;
    regs.ax = 3;  // position and buttons
    pc.mouse().service(regs);
    EXPECT_EQ(regs.cx, 80);
    EXPECT_EQ(regs.dx, 40);
    EXPECT_EQ(regs.bx, 1);

    pc.memory().write16(platform::bda::segment, platform::bda::screen_columns, 40);
    deliver(pc, MouseReport{40, 25, 0});
    regs.ax = 3;
    pc.mouse().service(regs);
    EXPECT_EQ(regs.cx, 624);
    EXPECT_EQ(regs.dx, 192);
    EXPECT_EQ(regs.bx, 0);
}

// The lock keys change the flags, and how the keys after them come out;
// the modifiers of a key show in the low bits as it arrives.
TEST(KeyDecoder, DeliverTogglesLocksAndShowsModifiers) {
    platform::Pc pc;
    auto& keyboard = pc.keyboard();
    for (const auto& event : decode("\x1b[57358u"
                                    "a"
                                    "\x1b[2~"
                                    "\x1b[1;5C"))
        deliver(pc, event);
    EXPECT_EQ(keyboard.flags(), kbflag::caps_lock | kbflag::insert | kbflag::ctrl);
    EXPECT_EQ(keyboard.pop(), 0x1E41);  // Caps Lock: a capital
    EXPECT_EQ(keyboard.pop(), 0x5200);  // Insert is a key as well as a switch
    EXPECT_EQ(keyboard.pop(), 0x7400);
    for (const auto& event : decode("\x1b[57358u"
                                    "b"))
        deliver(pc, event);
    EXPECT_EQ(keyboard.flags(), kbflag::insert);
    EXPECT_EQ(keyboard.pop(), 0x3062);

    for (int i = 0; i < 15; ++i) EXPECT_TRUE(deliver(pc, PcKey{0x10, 'q'}));
    EXPECT_FALSE(deliver(pc, PcKey{0x11, 'w'}));  // the ring is full: to be given again
}

}  // namespace
}  // namespace qbkit::frontend
