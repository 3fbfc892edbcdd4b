// The print window and output at the cursor on both displays: wrapping,
// scrolling and clearing inside the window, tabs and backspaces, the cells
// opened and closed up to its right edge, XMPRINT's table and fixed limits,
// DMPRINT, CLREOL and BKSPACE on the active page.
#include <string>
#include <utility>
#include <vector>

#include "corelib/screen_test_support.h"

namespace qbkit::corelib {
namespace {

namespace bda = platform::bda;

using RowColumn = std::pair<int, int>;  // (row, column), from 1
using ColumnRow = std::pair<int, int>;  // as the routines report it

class PrintWindowTest : public testing::ScreenTest {
  protected:
    void set_cursor(int row, int column, int page = 0) {
        memory().write16(bda::segment, uint16_t(bda::cursor_pos + 2 * page),
                         uint16_t((row - 1) << 8 | (column - 1)));
    }
    RowColumn cursor(int page = 0) {
        const uint16_t pos = memory().read16(bda::segment, uint16_t(bda::cursor_pos + 2 * page));
        return {(pos >> 8) + 1, (pos & 0xFF) + 1};
    }
    void show_page(int page) {
        platform::Regs r;
        r.ax = uint16_t(0x0500 | page);
        fx.pc().interrupt(0x10, r);
    }
    void mwindow(int left, int top, int right, int bottom) {
        call("MWINDOW", {int_var(int16_t(left)), int_var(int16_t(top)), int_var(int16_t(right)),
                         int_var(int16_t(bottom))});
    }
    // MPRINT or MPRINTC of `text`: the (column, row) reported.
    ColumnRow mprint(std::string_view text, std::string_view routine = "MPRINT") {
        const uint16_t column = int_var(-9), row = int_var(-9);
        call(routine, {string_var(text), column, row});
        return {fx.int_at(column), fx.int_at(row)};
    }
    // XMPRINT of `character` through `table`: the character afterwards and
    // the (column, row) reported.
    std::pair<std::string, ColumnRow> xmprint(std::string_view character, std::string_view table) {
        const uint16_t c = string_var(character), column = int_var(-9), row = int_var(-9);
        call("XMPRINT", {c, string_var(table), column, row});
        return {fx.string_at(c), {fx.int_at(column), fx.int_at(row)}};
    }
    // Each row of the page as text.
    std::vector<std::string> rows(int page = 0) {
        std::vector<std::string> out;
        for (int row = 1; row <= 25; ++row) out.push_back(text(row, 1, 80, page));
        return out;
    }
    // A page of text: row r holds the letter 'A' + r - 1 with digits of its
    // column, in a colour of its row.
    void fill_rows() {
        for (int row = 1; row <= 25; ++row) {
            std::string line;
            for (int column = 1; column <= 80; ++column)
                line += column == 1 ? char('A' + row - 1) : char('0' + column % 10);
            put(row, 1, line, uint8_t(0x10 + row));
        }
    }
    static std::string identity_table() {
        std::string table(256, '\0');
        for (int c = 0; c < 256; ++c) table[size_t(c)] = char(c);
        return table;
    }
};

INSTANTIATE_ON_BOTH_DISPLAYS(PrintWindowTest);

// --- MPRINT, MPRINTC, MWINDOW

TEST_P(PrintWindowTest, TextWrapsAtTheWindowsRightEdgeToItsLeftColumn) {
    paint(' ', grey);
    mwindow(10, 1, 11, 24);
    set_cursor(5, 10);
    EXPECT_EQ(mprint("ABC"), ColumnRow(11, 6));
    EXPECT_EQ(text(5, 10, 2), "AB");
    EXPECT_EQ(text(5, 12, 1), " ");
    EXPECT_EQ(text(6, 10, 2), "C ");
}

TEST_P(PrintWindowTest, AFormFeedClearsOnlyTheWindowInTheColourUnderTheCursor) {
    fill_rows();
    const auto before = rows();
    mwindow(10, 3, 20, 6);
    put(4, 12, "*", 0x4F);
    set_cursor(4, 12);
    EXPECT_EQ(mprint("\f"), ColumnRow(10, 3));
    for (int row = 1; row <= 25; ++row) {
        std::string expect = before[size_t(row - 1)];
        if (row >= 3 && row <= 6) expect.replace(9, 11, 11, ' ');
        EXPECT_EQ(rows()[size_t(row - 1)], expect) << row;
    }
    EXPECT_EQ(attribute(3, 10), 0x4F);
    EXPECT_EQ(attribute(6, 20), 0x4F);
    EXPECT_EQ(attribute(6, 21), 0x10 + 6);
}

TEST_P(PrintWindowTest, ALineFeedOnTheBottomRowScrollsOnlyTheWindow) {
    fill_rows();
    const auto before = rows();
    mwindow(10, 3, 20, 6);
    set_cursor(6, 15);
    EXPECT_EQ(mprint("\n"), ColumnRow(15, 6));
    for (int row = 1; row <= 25; ++row) {
        std::string expect = before[size_t(row - 1)];
        if (row >= 3 && row <= 5) expect.replace(9, 11, before[size_t(row)].substr(9, 11));
        if (row == 6) expect.replace(9, 11, 11, ' ');
        EXPECT_EQ(rows()[size_t(row - 1)], expect) << row;
    }
    EXPECT_EQ(attribute(6, 10), 0x10 + 6);  // the colour of the cell at the cursor
}

TEST_P(PrintWindowTest, TheWindowStartsAsRowsOneToTwentyFourAndRowTwentyFiveStays) {
    fill_rows();
    const auto before = rows();
    set_cursor(24, 80);
    EXPECT_EQ(mprint("x"), ColumnRow(1, 24));
    const auto after = rows();
    for (int row = 1; row <= 22; ++row) EXPECT_EQ(after[size_t(row - 1)], before[size_t(row)]);
    EXPECT_EQ(after[22], before[23].substr(0, 79) + "x");
    EXPECT_EQ(after[23], std::string(80, ' '));
    EXPECT_EQ(after[24], before[24]);
}

TEST_P(PrintWindowTest, TabsStopAtMultiplesOfEightButNotPastTheRightEdge) {
    paint(' ', grey);
    const struct {
        int right, from, to;  // columns, from 1
    } cases[] = {{80, 3, 9}, {80, 9, 17}, {80, 1, 9}, {80, 77, 80}, {12, 10, 12}, {200, 77, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "right " << c.right << " from " << c.from);
        mwindow(1, 1, c.right, 24);
        set_cursor(7, c.from);
        EXPECT_EQ(mprint("\t"), ColumnRow(c.to, 7));
        EXPECT_EQ(text(7, 1, 80), std::string(80, ' '));
    }
}

TEST_P(PrintWindowTest, ABackspaceRubsOutTheCellBeforeTheCursorInsideTheWindow) {
    const struct {
        RowColumn from, to;
    } cases[] = {
        {{4, 15}, {4, 14}},
        {{4, 10}, {3, 20}},  // from the left column to the right one of the row above
        {{3, 10}, {3, 10}},  // at the top-left corner the cursor stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.first << "," << c.from.second);
        fill_rows();
        mwindow(10, 3, 20, 6);
        set_cursor(c.from.first, c.from.second);
        EXPECT_EQ(mprint("\b"), ColumnRow(c.to.second, c.to.first));
        EXPECT_EQ(text(c.to.first, c.to.second, 1), " ");
        EXPECT_EQ(attribute(c.to.first, c.to.second), 0x10 + c.to.first);
    }
}

TEST_P(PrintWindowTest, ControlCharactersActAsOnTheConsoleAndFFhShowsAsASpace) {
    paint('.', grey);
    mwindow(10, 1, 20, 24);
    set_cursor(2, 12);
    EXPECT_EQ(mprint("a\xFF"
                     "b\rc"),
              ColumnRow(11, 2));
    EXPECT_EQ(text(2, 10, 5), "c.a b");
    EXPECT_EQ(mprint("\r\nd"), ColumnRow(11, 3));
    EXPECT_EQ(text(3, 10, 2), "d.");
}

TEST_P(PrintWindowTest, AnEmptyTextOnlyReportsTheCursor) {
    set_cursor(9, 33);
    for (std::string_view routine : {"MPRINT", "MPRINTC"}) {
        EXPECT_EQ(mprint("", routine), ColumnRow(33, 9));
        EXPECT_EQ(trace.count(TraceKind::interrupt, 0x21), 0u);
    }
}

TEST_P(PrintWindowTest, MprintcPrintsTheFirstCharacterOnly) {
    paint('.', grey);
    set_cursor(2, 2);
    EXPECT_EQ(mprint("XYZ", "MPRINTC"), ColumnRow(3, 2));
    EXPECT_EQ(text(2, 1, 4), ".X..");
    EXPECT_EQ(mprint("\f", "MPRINTC"), ColumnRow(1, 1));
}

TEST_P(PrintWindowTest, MwindowChangesNothingOnTheScreenAndHoldsUntilTheNext) {
    fill_rows();
    const auto before = page_bytes();
    mwindow(5, 5, 6, 24);
    EXPECT_EQ(page_bytes(), before);
    EXPECT_TRUE(trace.events().empty());
    set_cursor(5, 5);
    EXPECT_EQ(mprint("abc"), ColumnRow(6, 6));
    EXPECT_EQ(mprint("d"), ColumnRow(5, 7));
    mwindow(1, 1, 80, 24);
    set_cursor(5, 5);
    EXPECT_EQ(mprint("abc"), ColumnRow(8, 5));
}

TEST_P(PrintWindowTest, AWindowOffTheScreenKeepsTheCursorAndTheTextOnIt) {
    fill_rows();
    if (!monochrome()) paint('.', grey, 1);
    const auto page1 = page_bytes(1);
    for (int corner : {0, 81, 255}) {  // 0 is 255 when taken from 1
        SCOPED_TRACE(corner);
        mwindow(corner, corner, corner, corner);  // the last column of the last row
        set_cursor(5, 5);
        // each character drags the cursor to the last column, and past it
        // to the last column of the next row; the backspace takes it back
        // over the c, which d replaces
        EXPECT_EQ(mprint("ab\tc\bd\ne"), ColumnRow(80, 9));
        EXPECT_EQ(text(5, 5, 1) + text(5, 80, 1) + text(6, 80, 1) + text(7, 80, 1) + text(8, 80, 1),
                  "abd0e");
        if (!monochrome()) {
            EXPECT_EQ(page_bytes(1), page1);
        }
    }
}

TEST_P(PrintWindowTest, InvertedCornersOrACursorOutsideTheWindowKeepPrintingOnTheScreen) {
    const struct {
        int left, top, right, bottom;
        RowColumn from;
    } cases[] = {
        {60, 25, 10, 24, {25, 80}},  // both corners inverted
        {70, 3, 10, 25, {25, 80}},   // left right of right, down to the last row
        {70, 20, 10, 25, {25, 1}},   // the same from the last row's first column
        {10, 25, 20, 3, {25, 1}},    // top below bottom
        {80, 25, 1, 1, {1, 1}},      // the last cell as top left, the first as bottom right
        {10, 20, 20, 24, {1, 1}},    // the cursor above the window
    };
    // Text, a tab and line feeds, then backspaces enough to walk back past
    // any edge; the last blanks the cell the cursor ends on.
    const std::string printed = "ab\t\n\ncd" + std::string(200, '\b');
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "window " << c.left << "," << c.top << " to "
                                          << c.right << "," << c.bottom);
        paint('.', grey);
        guard_off_page();
        mwindow(c.left, c.top, c.right, c.bottom);
        set_cursor(c.from.first, c.from.second);
        const auto [column, row] = mprint(printed);
        EXPECT_TRUE(off_page_untouched());
        const bool on_screen = row >= 1 && row <= 25 && column >= 1 && column <= 80;
        EXPECT_TRUE(on_screen) << "the cursor at " << column << "," << row;
        if (on_screen) {
            EXPECT_EQ(text(row, column, 1), " ");
        }
    }
}

// --- MINSCHR, MDELCHR

class CellShiftTest : public PrintWindowTest {
  protected:
    // "ABCDEFGHIJ" from column 1 of `row`, each letter in its own colour.
    void letters(int row) {
        for (int k = 0; k < 10; ++k)
            put(row, 1 + k, std::string(1, char('A' + k)), uint8_t(0x21 + k));
    }
};

INSTANTIATE_ON_BOTH_DISPLAYS(CellShiftTest);

TEST_P(CellShiftTest, EachShiftsUpToTheWindowsRightEdge) {
    const struct {
        std::string_view routine;
        int right, column;
        std::string row;   // columns 1-10 afterwards
        int blank_colour;  // of the cell blanked (its column)
        int blank_column;
    } cases[] = {
        {"MINSCHR", 8, 3, "AB CDEFGIJ", 0x23, 3},
        {"MINSCHR", 8, 8, "ABCDEFG IJ", 0x28, 8},  // at the right edge only that cell
        {"MINSCHR", 8, 9, "ABCDEFGHIJ", 0, 0},     // past it nothing
        {"MDELCHR", 8, 3, "ABDEFGH IJ", 0x29, 8},  // the edge takes the cell beyond it
        {"MDELCHR", 8, 8, "ABCDEFG IJ", 0x29, 8},
        {"MDELCHR", 8, 9, "ABCDEFGHIJ", 0, 0},
        {"MDELCHR", 200, 9, "ABCDEFGHJ ", 0x2A, 80},  // a window past the screen ends at its edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.routine << " right " << c.right << " at " << c.column);
        paint(' ', 0x2A);
        letters(5);
        mwindow(1, 1, c.right, 24);
        set_cursor(5, c.column);
        call(c.routine, {});
        EXPECT_EQ(text(5, 1, 10), c.row);
        if (c.blank_column) {
            EXPECT_EQ(attribute(5, c.blank_column), c.blank_colour);
        }
        EXPECT_EQ(cursor(), RowColumn(5, c.column));
    }
}

TEST_P(CellShiftTest, MdelchrAtTheLastScreenColumnTakesTheFirstCellOfTheNextRow) {
    fill_rows();
    set_cursor(5, 79);
    call("MDELCHR", {});
    EXPECT_EQ(text(5, 79, 2), "0 ");
    EXPECT_EQ(attribute(5, 80), 0x10 + 6);  // the colour the next row's first cell brought
    EXPECT_EQ(text(6, 1, 1), "F");
    EXPECT_EQ(cursor(), RowColumn(5, 79));
}

TEST_P(CellShiftTest, MinschrCarriesTheColoursWithTheCharacters) {
    paint(' ', grey);
    letters(2);
    mwindow(1, 1, 10, 24);
    set_cursor(2, 1);
    call("MINSCHR", {});
    EXPECT_EQ(text(2, 1, 10), " ABCDEFGHI");
    EXPECT_EQ(attribute(2, 1), 0x21);
    EXPECT_EQ(attribute(2, 2), 0x21);
    EXPECT_EQ(attribute(2, 10), 0x29);
    EXPECT_EQ(text(2, 11, 1), " ");
}

// --- XMPRINT

TEST_P(PrintWindowTest, XmprintTranslatesInPlaceAndPrintsNothingForZeroAndFFh) {
    std::string table = identity_table();
    table['a'] = '\0';
    table['b'] = 'B';
    table['c'] = '\xFF';
    paint('.', grey);
    set_cursor(3, 3);
    const struct {
        std::string_view in, out;
        ColumnRow reported;
        std::string row3;  // columns 1-5
    } cases[] = {
        {"a", std::string_view("\0", 1), {3, 3}, "....."},
        {"c", "\xFF", {3, 3}, "....."},
        {"bxy", "Bxy", {4, 3}, "..B.."},
        {"d", "d", {5, 3}, "..Bd."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const auto [after, reported] = xmprint(c.in, table);
        EXPECT_EQ(after, c.out);
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(text(3, 1, 5), c.row3);
    }
}

TEST_P(PrintWindowTest, XmprintKeepsToRowsOneToTwentyFourWhateverTheWindow) {
    fill_rows();
    const auto before = rows();
    mwindow(10, 5, 20, 10);
    set_cursor(25, 10);
    const auto [after, reported] = xmprint("z", identity_table());
    EXPECT_EQ(reported, ColumnRow(11, 24));
    const auto now = rows();
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(now[size_t(row - 1)], before[size_t(row)]);
    EXPECT_EQ(now[23], std::string(80, ' '));
    EXPECT_EQ(now[24], before[24].substr(0, 9) + "z" + before[24].substr(10));  // not scrolled
    EXPECT_EQ(xmprint("\f", identity_table()).second, ColumnRow(1, 1));
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(rows()[size_t(row - 1)], std::string(80, ' '));
    EXPECT_EQ(rows()[24], now[24]);
    set_cursor(24, 80);
    EXPECT_EQ(xmprint("q", identity_table()).second, ColumnRow(1, 24));
    set_cursor(5, 78);
    EXPECT_EQ(xmprint("\t", identity_table()).second, ColumnRow(80, 5));
    set_cursor(5, 1);
    EXPECT_EQ(xmprint("\b", identity_table()).second, ColumnRow(80, 4));
}

TEST_P(PrintWindowTest, XmprintOfAnEmptyStringOrACodePastAShortTable) {
    paint('.', grey);
    set_cursor(2, 2);
    const auto [empty, at] = xmprint("", identity_table());
    EXPECT_EQ(empty, "");
    EXPECT_EQ(at, ColumnRow(2, 2));
    EXPECT_EQ(trace.count(TraceKind::interrupt, 0x21), 0u);
    const auto [kept, moved] = xmprint("k", "ABC");  // 'k' lies past a 3-character table
    EXPECT_EQ(kept, "k");
    EXPECT_EQ(moved, ColumnRow(3, 2));
    EXPECT_EQ(text(2, 2, 1), "k");
    EXPECT_EQ(xmprint("\x01", "ABC").first, "B");
}

// --- DMPRINT, CLREOL, BKSPACE

TEST_P(PrintWindowTest, DmprintWritesThroughTheDosConsoleWithFFhAsASpace) {
    paint('.', grey);
    mwindow(10, 1, 12, 24);  // DMPRINT does not keep to the window
    set_cursor(2, 1);
    call("DMPRINT", {string_var("a\xFF"
                                "b\r\ncd")});
    EXPECT_EQ(text(2, 1, 4), "a b.");
    EXPECT_EQ(text(3, 1, 3), "cd.");
    EXPECT_EQ(cursor(), RowColumn(3, 3));
    EXPECT_EQ(trace.count(TraceKind::interrupt, 0x21), 7u);
    call("DMPRINT", {string_var("")});
    EXPECT_TRUE(trace.events().empty());
}

TEST_P(PrintWindowTest, ClreolBlanksToTheRowsEndOnTheActivePageInTheColourUnderTheCursor) {
    const int page = monochrome() ? 0 : 1;
    if (page) {
        paint('.', grey, 0);
        show_page(page);
    }
    const auto page0 = page_bytes(0);
    paint('.', grey, page);
    put(3, 70, "*", 0x4F, page);
    set_cursor(3, 70, page);
    call("CLREOL", {});
    EXPECT_EQ(text(3, 69, 12, page), "." + std::string(11, ' '));
    for (int column = 70; column <= 80; ++column) EXPECT_EQ(attribute(3, column, page), 0x4F);
    EXPECT_EQ(text(4, 1, 1, page), ".");
    EXPECT_EQ(cursor(page), RowColumn(3, 70));
    if (page) {
        EXPECT_EQ(page_bytes(0), page0);
    }
}

TEST_P(PrintWindowTest, BkspaceBlanksTheCellBeforeTheCursorAndReportsIt) {
    const int page = monochrome() ? 0 : 2;
    if (page) show_page(page);
    const struct {
        RowColumn from, blanked, after;
    } cases[] = {
        {{3, 1}, {2, 80}, {3, 1}},
        {{5, 10}, {5, 9}, {5, 10}},
        {{1, 1}, {1, 1}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.first << "," << c.from.second);
        paint('.', 0x3A, page);
        set_cursor(c.from.first, c.from.second, page);
        const uint16_t column = int_var(), row = int_var();
        call("BKSPACE", {column, row});
        EXPECT_EQ(ColumnRow(fx.int_at(column), fx.int_at(row)),
                  ColumnRow(c.blanked.second, c.blanked.first));
        EXPECT_EQ(text(c.blanked.first, c.blanked.second, 1, page), " ");
        EXPECT_EQ(attribute(c.blanked.first, c.blanked.second, page), 0x3A);
        EXPECT_EQ(cursor(page), c.after);
    }
}

}  // namespace
}  // namespace qbkit::corelib
