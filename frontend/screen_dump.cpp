// Writing the final screen as text and attribute lines.
#include "frontend/screen_dump.h"

#include <string>

#include "frontend/cp437.h"
#include "frontend/screen.h"
#include "frontend/screen_png.h"
#include "platform/graphics.h"
#include "platform/host_folder.h"

namespace qbkit::frontend {

namespace {

// The cells a dump shows: the text page, or in a graphics mode the
// characters found by their shapes on the visual page's character grid.
class DumpedCells {
  public:
    explicit DumpedCells(const platform::Pc& pc)
        : pc_(pc), screen_(pc), graphics_(platform::graphics_mode(pc)) {}
    int rows() const { return screen_.rows(); }
    int columns() const { return graphics_ ? graphics_->text_columns : screen_.columns(); }
    Cell cell(int row, int column) const {
        if (!graphics_) return screen_.cell(row, column);
        const int page = platform::visual_page(pc_);
        const int found = platform::read_character(pc_, page, column, row);
        if (found <= 0) return {};  // a blank cell, or pixels that are no character
        return {uint8_t(found), ink(page, row, column)};
    }

  private:
    // The colour of a character's first pixel drawn.
    uint8_t ink(int page, int row, int column) const {
        const int height = graphics_->char_height;
        for (int line = 0; line < height; ++line)
            for (int x = 0; x < 8; ++x)
                if (const int value =
                        platform::read_pixel(pc_, page, column * 8 + x, row * height + line);
                    value > 0)
                    return uint8_t(value);
        return 0;
    }

    const platform::Pc& pc_;
    ScreenView screen_;
    const platform::GraphicsMode* graphics_;
};

}  // namespace

std::vector<std::string> screen_text(const platform::Pc& pc) {
    const DumpedCells screen(pc);
    std::vector<std::string> rows;
    for (int row = 0; row < screen.rows(); ++row) {
        std::string line;
        for (int column = 0; column < screen.columns(); ++column)
            line += char(screen.cell(row, column).character);
        const size_t last = line.find_last_not_of(std::string_view(" \0", 2));
        line.erase(last == std::string::npos ? 0 : last + 1);
        rows.push_back(cp437_to_utf8(line));
    }
    return rows;
}

std::string screen_dump(const platform::Pc& pc) {
    constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string dump;
    for (const auto& line : screen_text(pc)) dump += line + '\n';
    const DumpedCells screen(pc);
    for (int row = 0; row < screen.rows(); ++row) {
        for (int column = 0; column < screen.columns(); ++column) {
            const uint8_t attribute = screen.cell(row, column).attribute;
            dump += hex_digits[attribute >> 4];
            dump += hex_digits[attribute & 0x0F];
        }
        dump += '\n';
    }
    return dump;
}

bool write_screen_dump(const platform::Pc& pc, const std::string& name, int fd) {
    if (names_png(name)) return write_screen_png(pc, fd);
    return platform::write_all(fd, screen_dump(pc));
}

bool write_screen_dump(const platform::Pc& pc, const std::string& path) {
    std::string problem;
    const platform::HostFd file(platform::open_output_file(path, problem));
    return file && write_screen_dump(pc, path, file.get());
}

}  // namespace qbkit::frontend
