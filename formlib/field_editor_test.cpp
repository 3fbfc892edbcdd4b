#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formlib/test_support.h"
#include "platform/bda.h"
#include "platform/exit.h"
#include "platform/frontend_link.h"
#include "platform/keyboard.h"

namespace qbkit::formlib {
namespace {

using Key = std::pair<uint8_t, uint8_t>;  // (scan, character)

// clang-format off
Key ch(char c) { return {0, uint8_t(c)}; }
constexpr Key enter{28, 13}, esc{1, 27}, backspace{14, 8}, tab{15, 9}, ctrl_u{22, 21},
    ctrl_x{45, 24};
constexpr Key right{77, 0}, left{75, 0}, home{71, 0}, end{79, 0}, ins{82, 0}, del{83, 0},
    ctrl_right{116, 0}, ctrl_left{115, 0}, ctrl_end{117, 0}, ctrl_home{119, 0},
    f5{63, 0}, f6{64, 0}, alt_x{45, 0};
// clang-format on
constexpr uint8_t fill = 176;
constexpr double reject_note_hz = 440;  // the A of "L64O3AGE"

std::vector<Key> typed(std::string_view text) {
    std::vector<Key> keys;
    for (const char c : text) keys.push_back(ch(c));
    return keys;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr int field_row = 5, field_column = 10, field_cells = 10;

// What the editor showed when it asked for a key.
struct Look {
    int column = 0;  // of the cursor, from 1
    uint16_t shape = 0;
    std::string cells;       // the first field_cells cells of the field
    std::string attributes;  // and their attributes
};

// Delivers the scripted keys one per look at the keyboard, as the stream
// frontend does for a program that polls, and notes the cursor each time.
// A look after the script is done ends the call, so no test can hang.
class KeyScript : public platform::FrontendLink {
  public:
    explicit KeyScript(platform::Pc& pc) : pc_(pc) {}
    std::vector<Key> keys;
    std::vector<Look> looks;
    size_t next = 0;

    void want_input(platform::InputWait wait) override {
        if (wait == platform::InputWait::mouse_poll) return;
        if (next == keys.size()) throw platform::ProgramExit{1, "the key script ran out"};
        const platform::Memory& m = pc_.memory();
        Look look{m.read8(platform::bda::segment, platform::bda::cursor_pos) + 1,
                  m.read16(platform::bda::segment, platform::bda::cursor_shape),
                  {},
                  {}};
        for (int i = 0; i < field_cells; ++i) {
            const auto at = uint16_t(((field_row - 1) * 80 + field_column - 1 + i) * 2);
            look.cells += char(m.read8(platform::video::colour_segment, at));
            look.attributes += char(m.read8(platform::video::colour_segment, uint16_t(at + 1)));
        }
        looks.push_back(look);
        pc_.keyboard().push(keys[next].first, keys[next].second);
        ++next;
    }
    void console_text(std::string_view) override {}
    void present() override {}
    void bell() override {}

  private:
    platform::Pc& pc_;
};

// The FEDVARS members as a test sets them.
struct Settings {
    int16_t exit_fg = 7, exit_bg = 0, edit_fg = 0, edit_bg = 7;
    int16_t sound = 1, changed = 0, restrict = 0;
    std::string allowed = "1234567890";
    int16_t upper = 0;
};

struct Outcome {
    std::string text;
    int16_t code = -1;
    int16_t changed = 0;
    int signals = 0;  // reject signals heard
};

class FedTest : public testing::FormlibTest {
  protected:
    FedTest() { pc.set_frontend(&script); }
    ~FedTest() override { pc.set_frontend(&frontend); }

    void set_block(const Settings& s) {
        if (block == 0) {
            block = host.allocate(20);
            host.register_common("FEDVARS", block, 20);
        }
        const int16_t ints[] = {s.exit_fg, s.exit_bg, s.edit_fg, s.edit_bg,
                                s.sound,   s.changed, s.restrict};
        for (size_t i = 0; i < std::size(ints); ++i)
            host.poke_int(uint16_t(block + 2 * i), ints[i]);
        host.assign(uint16_t(block + 14), s.allowed);
        host.poke_int(uint16_t(block + 18), s.upper);
    }

    // FED on a field of `width` at row 5, column 10, with the keys scripted.
    Outcome edit(std::string_view text, int16_t width, std::vector<Key> keys,
                 const Settings& s = {}) {
        set_block(s);
        script.keys = std::move(keys);
        script.next = 0;
        script.looks.clear();
        console().locate(field_row, field_column);
        variable = string_var(text);
        const uint16_t code = int_var(-1);
        call("FED", {variable, int_var(width), code});
        return {string_at(variable), int_at(code), host.peek_int(uint16_t(block + 10)), signals()};
    }
    int signals() {
        int n = 0;
        for (const host::Tone& t : sound().tones())
            if (t.frequency_hz > reject_note_hz - 1 && t.frequency_hz < reject_note_hz + 1) ++n;
        return n;
    }
    std::string allowed() { return host.string_value(uint16_t(block + 14)); }
    // The field's cells as they stand.
    std::string field(int width) { return chars(field_row, field_column, width); }
    // Cursor column (from 1) of the field when key i was asked for.
    int column_at_key(size_t i) { return script.looks.at(i).column - field_column + 1; }
    uint16_t shape_at_key(size_t i) { return script.looks.at(i).shape; }
    // The first `width` cells of the field when key i was asked for.
    std::string field_at_key(size_t i, int width) {
        return script.looks.at(i).cells.substr(0, size_t(width));
    }

    KeyScript script{pc};
    uint16_t block = 0;
    uint16_t variable = 0;
};

constexpr uint16_t overwrite_shape = 0x0607, insert_shape = 0x000D, hidden = 0x2000;

// --- the start and the end of an edit

TEST_F(FedTest, AnEmptyFieldShowsFillCharactersAndEnterReturnsAtOnce) {
    const Outcome o = edit("", 5, {enter});
    EXPECT_EQ(o.text, "");
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.changed, 0);
    EXPECT_EQ(field(6), "      ");
    EXPECT_EQ(column_at_key(0), 1);
}

TEST_F(FedTest, EnterLeavesASetChangedFlagSet) {
    Settings s;
    s.changed = 1;
    EXPECT_EQ(edit("abc", 5, {enter}, s).changed, 1);
}

TEST_F(FedTest, TheFieldIsDrawnInTheEditingColoursAndLeftInTheExitColours) {
    Settings s;
    s.edit_fg = 14, s.edit_bg = 1, s.exit_fg = 2, s.exit_bg = 4;
    edit("ab", 5, {enter}, s);
    EXPECT_EQ(field_at_key(0, 5), std::string("ab") + std::string(3, char(fill)));
    EXPECT_EQ(script.looks[0].attributes.substr(0, 5), std::string(5, char(0x1E)));
    EXPECT_EQ(field(5), "ab   ");
    EXPECT_EQ(attr_at(field_row, field_column + 4), 0x42);
    EXPECT_EQ(console().foreground(), 2);
    EXPECT_EQ(console().background(), 4);
}

TEST_F(FedTest, AfterTheEditTheCursorIsHiddenJustAfterTheField) {
    edit("abc", 6, {enter});
    EXPECT_EQ(console().pos(), field_column + 6);
    EXPECT_EQ(console().csrlin(), field_row);
    EXPECT_EQ(pc.memory().read16(platform::bda::segment, platform::bda::cursor_shape),
              overwrite_shape | hidden);
    EXPECT_EQ(shape_at_key(0), overwrite_shape);
}

TEST_F(FedTest, ATextLongerThanTheFieldIsCutToItsLastCharactersInTheCallersVariable) {
    const Outcome o = edit("abcdefg", 5, {esc});
    EXPECT_EQ(o.text, "cdefg");
    EXPECT_EQ(o.code, 15);
    EXPECT_EQ(o.changed, 0);
}

TEST_F(FedTest, EscReturnsTheEditedTextAndSetsTheChangedFlag) {
    const Outcome o = edit("abc", 5, {ch('X'), esc});
    EXPECT_EQ(o.text, "Xbc");
    EXPECT_EQ(o.code, 15);
    EXPECT_EQ(o.changed, 1);
}

TEST_F(FedTest, EveryExitKeyReturnsItsCode) {
    const std::pair<Key, int16_t> cases[] = {
        {enter, 0},    {{59, 0}, 1},   {{60, 0}, 2},   {{61, 0}, 3}, {{62, 0}, 4},  {{72, 0}, 5},
        {{80, 0}, 6},  {{65, 0}, 7},   {{66, 0}, 8},   {{67, 0}, 9}, {{68, 0}, 10}, {{73, 0}, 11},
        {{81, 0}, 12}, {{132, 0}, 13}, {{118, 0}, 14}, {esc, 15},
    };
    for (const auto& [key, code] : cases) {
        const Outcome o = edit("ok", 4, {key});
        EXPECT_EQ(o.code, code) << int(key.first) << '/' << int(key.second);
        EXPECT_EQ(o.text, "ok");
    }
}

TEST_F(FedTest, FiveSixTabCtrlHomeAndAltKeysAreIgnored) {
    const Outcome o = edit("ab", 5, {f5, f6, tab, ctrl_home, alt_x, ch('Z'), enter});
    EXPECT_EQ(o.text, "Zb");
    EXPECT_EQ(o.signals, 0);
}

TEST_F(FedTest, AnEmptyAllowedSetBecomesTheDigitsEvenWithTheRestrictSwitchOff) {
    Settings s;
    s.allowed = "";
    edit("", 3, {enter}, s);
    EXPECT_EQ(allowed(), "1234567890");
    s.allowed = "AB";
    edit("", 3, {enter}, s);
    EXPECT_EQ(allowed(), "AB");
}

TEST_F(FedTest, AProgramWithoutAFedvarsBlockEditsWithAZeroedOne) {
    script.keys = {ch('7'), enter};
    console().locate(field_row, field_column);
    const uint16_t text = string_var(""), code = int_var(-1);
    call("FED", {text, int_var(3), code});
    EXPECT_EQ(string_at(text), "7");
    EXPECT_EQ(int_at(code), 0);
}

TEST_F(FedTest, AWidthBelowOneReturnsAtOnceLeavingTheText) {
    for (const int16_t width : {0, -3}) {
        const Outcome o = edit("abc", width, {});
        EXPECT_EQ(o.text, "abc");
        EXPECT_EQ(o.code, 0);
    }
}

// --- whole-field keys

TEST_F(FedTest, CtrlUBringsBackTheTextOfTheCall) {
    const Outcome o = edit("abc", 5, typed("xyz") + std::vector{ctrl_u, enter});
    EXPECT_EQ(o.text, "abc");
    EXPECT_EQ(o.changed, 0);
    EXPECT_EQ(column_at_key(4), 1);
}

TEST_F(FedTest, CtrlXEmptiesTheFieldAndCtrlUStillBringsTheTextBack) {
    Outcome o = edit("abc", 5, {ctrl_x, enter});
    EXPECT_EQ(o.text, "");
    EXPECT_EQ(o.changed, 1);
    o = edit("abc", 5, {ctrl_x, ctrl_u, enter});
    EXPECT_EQ(o.text, "abc");
}

TEST_F(FedTest, CtrlXRedrawsTheFieldAsFillCharacters) {
    edit("abcd", 4, {ctrl_x, enter});
    EXPECT_EQ(field_at_key(1, 4), std::string(4, char(fill)));
}

// --- cursor keys

TEST_F(FedTest, LeftAtTheFirstPositionIsRefused) {
    const Outcome o = edit("ab", 5, {left, enter});
    EXPECT_EQ(o.signals, 1);
    EXPECT_EQ(o.text, "ab");
}

TEST_F(FedTest, LeftAndRightOnAnEmptyTextDoNothing) {
    const Outcome o = edit("", 5, {left, right, enter});
    EXPECT_EQ(o.signals, 0);
    EXPECT_EQ(o.text, "");
    EXPECT_EQ(column_at_key(2), 1);
}

TEST_F(FedTest, RightAtTheEndTypesASpaceButNeverAfterASpace) {
    const Outcome o = edit("ab", 5, {end, right, right, enter});
    EXPECT_EQ(o.text, "ab ");
    EXPECT_EQ(o.signals, 1);
    EXPECT_EQ(column_at_key(2), 4);
    EXPECT_EQ(column_at_key(3), 4);
}

TEST_F(FedTest, RightOnTheLastPositionOfAFullFieldIsRefusedAndStays) {
    const Outcome o = edit("abc", 3, {right, right, right, enter});
    EXPECT_EQ(o.signals, 1);
    EXPECT_EQ(column_at_key(3), 3);
    EXPECT_EQ(o.text, "abc");
}

TEST_F(FedTest, EndOnAFullFieldIsRefusedAndLeavesTheCursorOnTheLastPosition) {
    const Outcome o = edit("abc", 3, {end, ch('Z'), enter});
    EXPECT_EQ(column_at_key(1), 3);
    // The refused End, and the full-field signal of Z in the last position.
    EXPECT_EQ(o.signals, 2);
    EXPECT_EQ(o.text, "abZ");
}

TEST_F(FedTest, HomeAndEndMoveToTheStartAndJustPastTheText) {
    edit("abc", 6, {end, home, enter});
    EXPECT_EQ(column_at_key(1), 4);
    EXPECT_EQ(column_at_key(2), 1);
}

TEST_F(FedTest, WordMovesStopAtTheStartsOfWords) {
    // a, b, space, c, d
    const struct {
        std::vector<Key> before;  // to get to the starting position
        Key move;
        int want;  // position after the move
    } cases[] = {
        {{}, ctrl_right, 4},   {{right, right, right}, ctrl_right, 4},  // from position 4: nothing
        {{end}, ctrl_left, 4}, {{right, right, right}, ctrl_left, 1},  {{}, ctrl_left, 1},
    };
    for (const auto& c : cases) {
        std::vector<Key> keys = c.before;
        keys.push_back(c.move);
        keys.push_back(enter);
        edit("ab cd", 8, keys);
        EXPECT_EQ(column_at_key(keys.size() - 1), c.want) << "after " << keys.size() - 1 << " keys";
    }
}

TEST_F(FedTest, CtrlRightJumpsOverASpaceBeforeTheFillCharacters) {
    // "ab " in a field of 5: the fill character after the space counts as a word.
    edit("ab ", 5, {ctrl_right, enter});
    EXPECT_EQ(column_at_key(1), 4);
}

TEST_F(FedTest, CtrlRightDoesNotLeaveAFullFieldEndingInASpace) {
    edit("ab ", 3, {ctrl_right, enter});
    EXPECT_EQ(column_at_key(1), 1);
}

// --- deletion keys

TEST_F(FedTest, DelAtTheEndDoesNothingAndBackspaceThereDeletesTheLastCharacter) {
    Outcome o = edit("abc", 5, {end, del, enter});
    EXPECT_EQ(o.text, "abc");
    o = edit("abc", 5, {end, backspace, enter});
    EXPECT_EQ(o.text, "ab");
}

TEST_F(FedTest, DelClosesTheGapAndRedrawsWithAFillCharacter) {
    const Outcome o = edit("abcd", 5, {right, del, enter});
    EXPECT_EQ(field_at_key(2, 5), std::string("acd") + std::string(2, char(fill)));
    EXPECT_EQ(o.text, "acd");
}

TEST_F(FedTest, BackspaceAtTheFirstPositionDoesNothing) {
    const Outcome o = edit("abc", 5, {backspace, enter});
    EXPECT_EQ(o.text, "abc");
    EXPECT_EQ(o.signals, 0);
}

TEST_F(FedTest, CtrlEndDeletesFromTheCursorToTheEnd) {
    Outcome o = edit("abcd", 5, {ctrl_end, enter});
    EXPECT_EQ(o.text, "");
    EXPECT_EQ(field_at_key(1, 5), std::string(5, char(fill)));
    o = edit("abcd", 5, {right, right, ctrl_end, enter});
    EXPECT_EQ(o.text, "ab");
}

TEST_F(FedTest, AfterCtrlEndEndStopsAtTheNewEnd) {
    const Outcome o = edit("abcd", 5, {right, ctrl_end, end, ch('z'), enter});
    EXPECT_EQ(o.text, "az");
}

// --- typed characters

TEST_F(FedTest, TheRestrictSwitchRefusesCharactersOutsideTheAllowedSet) {
    Settings s;
    s.restrict = 1;
    const Outcome o = edit("", 5, {ch('a'), ch(' '), ch('4'), right, ch('2'), enter}, s);
    EXPECT_EQ(o.text, "42");
    EXPECT_EQ(o.signals, 3);  // the letter, the space, and the space of the Right arrow
}

TEST_F(FedTest, WithoutTheRestrictSwitchEveryCharacterFromCode32IsTaken) {
    const Outcome o =
        edit("", 6, {ch(' '), ch('!'), ch(char(127)), ch(char(128)), ch(char(255)), enter});
    EXPECT_EQ(o.text, std::string(" !\x7F\x80\xFF"));
    EXPECT_EQ(o.signals, 0);
}

TEST_F(FedTest, TheUpperCaseSwitchTurnsLettersIntoCapitalsOnly) {
    Settings s;
    s.upper = 1;
    const Outcome o = edit("", 6, {ch('a'), ch('z'), ch('{'), ch(char(0xE1)), ch('Q'), enter}, s);
    EXPECT_EQ(o.text, std::string("AZ{\xE1Q"));
    EXPECT_EQ(field(5), std::string("AZ{\xE1Q"));
}

TEST_F(FedTest, BothSwitchesTestALowerCaseLetterAsItsCapital) {
    Settings s;
    s.upper = 1, s.restrict = 1, s.allowed = "ABC";
    const Outcome o = edit("", 5, {ch('a'), ch('d'), ch('c'), enter}, s);
    EXPECT_EQ(o.text, "AC");
    EXPECT_EQ(o.signals, 1);
}

TEST_F(FedTest, FillingTheLastPositionSignalsAndKeepsTheCharacter) {
    const Outcome o = edit("ab", 3, {end, ch('c'), ch('d'), enter});
    EXPECT_EQ(o.text, "abd");
    EXPECT_EQ(o.signals, 2);
    EXPECT_EQ(column_at_key(2), 3);
    EXPECT_EQ(column_at_key(3), 3);
}

TEST_F(FedTest, OverwriteReplacesTheCharacterUnderTheCursor) {
    const Outcome o = edit("abcd", 6, {right, ch('X'), ch('Y'), enter});
    EXPECT_EQ(o.text, "aXYd");
}

TEST_F(FedTest, InsertPutsTheCharacterBeforeTheRestOfTheText) {
    const Outcome o = edit("abc", 5, {right, ins, ch('x'), enter});
    EXPECT_EQ(o.text, "axbc");
    EXPECT_EQ(column_at_key(3), 3);
    EXPECT_EQ(shape_at_key(2), insert_shape);
    EXPECT_EQ(field(5), "axbc ");
}

TEST_F(FedTest, InsertOnAFullFieldIsRefusedAndSwitchesInsertOff) {
    const Outcome o = edit("abc", 4, {right, ins, ch('x'), ch('y'), enter});
    EXPECT_EQ(o.text, "axbc");
    EXPECT_EQ(o.signals, 1);
    EXPECT_EQ(shape_at_key(4), overwrite_shape);
    EXPECT_EQ(column_at_key(4), 3);
}

TEST_F(FedTest, InsOnAFullFieldDoesNothingAndPastTheEndIsRefused) {
    Outcome o = edit("abc", 3, {ins, enter});
    EXPECT_EQ(o.signals, 0);
    EXPECT_EQ(shape_at_key(1), overwrite_shape);
    o = edit("ab", 5, {end, ins, enter});
    EXPECT_EQ(o.signals, 1);
    EXPECT_EQ(shape_at_key(2), overwrite_shape);
}

TEST_F(FedTest, InsTwiceSwitchesInsertBackOff) {
    edit("abc", 5, {ins, ins, enter});
    EXPECT_EQ(shape_at_key(1), insert_shape);
    EXPECT_EQ(shape_at_key(2), overwrite_shape);
}

TEST_F(FedTest, EndSwitchesInsertOffBeforeTheNextKey) {
    const Outcome o = edit("abc", 6, {ins, end, ch('x'), enter});
    EXPECT_EQ(shape_at_key(1), insert_shape);
    EXPECT_EQ(shape_at_key(2), overwrite_shape);
    EXPECT_EQ(o.text, "abcx");
}

TEST_F(FedTest, InsertFillingTheFieldLeavesTheCursorAfterTheNewCharacter) {
    const Outcome o = edit("abc", 4, {ins, ch('x'), ch('y'), enter});
    EXPECT_EQ(o.text, "xabc");
    EXPECT_EQ(o.signals, 1);  // y: insert on a full field
    EXPECT_EQ(column_at_key(2), 2);
}

TEST_F(FedTest, WithTheSoundSwitchOffRefusedKeysAreDroppedSilently) {
    Settings s;
    s.sound = 0;
    s.restrict = 1;
    const Outcome o = edit("1", 2, {left, ch('a'), end, right, ch('2'), ch('3'), enter}, s);
    EXPECT_EQ(o.signals, 0);
    EXPECT_TRUE(sound().tones().empty());
    EXPECT_EQ(o.text, "13");
}

TEST_F(FedTest, TheRejectSignalIsAGAAtALengthOfSixtyFourInOctaveThree) {
    edit("", 3, {ins, enter});
    std::vector<double> sounding;
    for (const host::Tone& t : sound().tones())
        if (t.frequency_hz > 0) sounding.push_back(t.frequency_hz);
    ASSERT_EQ(sounding.size(), 3u);
    EXPECT_NEAR(sounding[0], 440.0, 0.01);   // A
    EXPECT_NEAR(sounding[1], 392.0, 0.01);   // G
    EXPECT_NEAR(sounding[2], 329.63, 0.01);  // E
    // A sixty-fourth note at the default tempo: 60 / 120 / 16 seconds a note.
    double note_seconds = 0;
    for (const host::Tone& t : sound().tones()) note_seconds += t.seconds;
    EXPECT_NEAR(note_seconds, 3 * 60.0 / 120 / 16, 1e-9);
}

// --- type-ahead

TEST_F(FedTest, KeysAlreadyInTheBiosRingAreEditedTheSame) {
    for (const Key& k : typed("12") + std::vector{left, ch('9'), ctrl_right, enter})
        ASSERT_TRUE(pc.keyboard().push(k.first, k.second));
    const Outcome o = edit("", 5, {});
    EXPECT_EQ(o.text, "19");
    EXPECT_EQ(o.changed, 1);
    EXPECT_TRUE(script.looks.empty());
}

}  // namespace
}  // namespace qbkit::formlib
