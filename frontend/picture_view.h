// A graphics mode's picture in the terminal, through libchafa: sixel, kitty
// or iTerm2 images where the terminal has them, true-colour block symbols
// elsewhere (tmux, the Linux console, most xterms).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qbkit::platform {
struct Picture;
}

namespace qbkit::frontend {

// How the picture is sent: found from the terminal (automatic), or forced.
enum class PictureProtocol : uint8_t { automatic, symbols, sixels, kitty, iterm2 };

// A protocol by its name: auto, symbols, sixels, kitty, iterm2; nullopt
// for another.
std::optional<PictureProtocol> parse_picture_protocol(std::string_view value);

// The size of the terminal in cells and, where it tells, in pixels.
struct TerminalGeometry {
    int columns = 80, rows = 25;
    int cell_width_px = 0, cell_height_px = 0;  // 0: not told
    bool operator==(const TerminalGeometry&) const = default;
};

class PictureView {
  public:
    // `wanted`: automatic picks what the environment (TERM, TERM_PROGRAM,
    // KITTY_WINDOW_ID, ...) says the terminal has, by libchafa's table.
    explicit PictureView(PictureProtocol wanted);
    ~PictureView();
    PictureView(const PictureView&) = delete;
    PictureView& operator=(const PictureView&) = delete;

    PictureProtocol protocol() const { return protocol_; }
    // The bytes that draw `picture` from the top left cell, as large as fits
    // in `terminal` with the 4:3 shape of the PC's monitor. The cursor is
    // left after the picture.
    std::string frame(const platform::Picture& picture, const TerminalGeometry& terminal);
    // What takes the images away again (kitty keeps them over the text).
    std::string_view clearing() const;
    // The cells the last frame covered.
    int shown_columns() const { return shown_columns_; }
    int shown_rows() const { return shown_rows_; }

  private:
    // `picture` into rgb_ at width x height.
    void scale_nearest(const platform::Picture& picture, int width, int height);

    struct Chafa;
    Chafa* chafa_;
    PictureProtocol protocol_ = PictureProtocol::symbols;
    std::vector<uint8_t> rgb_;  // the picture in the form libchafa reads
    int shown_columns_ = 0, shown_rows_ = 0;
};

}  // namespace qbkit::frontend
