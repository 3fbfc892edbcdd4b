// Drawing a picture through libchafa.
#include "frontend/picture_view.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/picture.h"

namespace qbkit::frontend {

namespace {

// clang-format off
struct ProtocolName {
    std::string_view name;
    PictureProtocol protocol;
};
constexpr ProtocolName protocol_names[] = {
    {"auto",    PictureProtocol::automatic},
    {"symbols", PictureProtocol::symbols},
    {"sixels",  PictureProtocol::sixels},
    {"kitty",   PictureProtocol::kitty},
    {"iterm2",  PictureProtocol::iterm2},
};
// clang-format on

// What a terminal that does not tell its cells' size is taken to have.
constexpr int default_cell_width_px = 10, default_cell_height_px = 20;
// The PC's monitor is 4:3 whatever the mode's pixels are.
constexpr int monitor_width = 4, monitor_height = 3;
constexpr int bytes_per_pixel = 3;
constexpr int symbol_cell_px = 8;  // libchafa's own grid of a symbol cell
// Kitty keeps every image it was sent: the one before is deleted first.
constexpr std::string_view kitty_delete_images = "\x1b_Ga=d\x1b\\";

ChafaPixelMode pixel_mode(PictureProtocol protocol) {
    switch (protocol) {
        case PictureProtocol::sixels:
            return CHAFA_PIXEL_MODE_SIXELS;
        case PictureProtocol::kitty:
            return CHAFA_PIXEL_MODE_KITTY;
        case PictureProtocol::iterm2:
            return CHAFA_PIXEL_MODE_ITERM2;
        case PictureProtocol::automatic:
        case PictureProtocol::symbols:
            break;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

// The best the terminal's entry in libchafa's table has.
PictureProtocol detected(ChafaTermInfo* info) {
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        return PictureProtocol::kitty;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
        return PictureProtocol::iterm2;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return PictureProtocol::sixels;
    return PictureProtocol::symbols;
}

// Each line of a symbol canvas is put at its own row, so that the frame
// needs no line feed processing from the terminal (raw mode has none).
std::string placed_lines(std::string_view printed) {
    std::string bytes;
    int row = 1;
    while (!printed.empty()) {
        const size_t end = printed.find('\n');
        bytes += "\x1b[" + std::to_string(row++) + ";1H";
        bytes += printed.substr(0, end);
        if (end == std::string_view::npos) break;
        printed.remove_prefix(end + 1);
    }
    return bytes;
}

}  // namespace

std::optional<PictureProtocol> parse_picture_protocol(std::string_view value) {
    for (const auto& entry : protocol_names)
        if (entry.name == value) return entry.protocol;
    return std::nullopt;
}

struct PictureView::Chafa {
    ChafaTermInfo* term_info = nullptr;
    ChafaSymbolMap* symbols = nullptr;
};

PictureView::PictureView(PictureProtocol wanted) : chafa_(new Chafa) {
    gchar** environment = g_get_environ();
    ChafaTermDb* db = chafa_term_db_get_default();
    chafa_->term_info = chafa_term_db_detect(db, environment);
    g_strfreev(environment);
    protocol_ = wanted == PictureProtocol::automatic ? detected(chafa_->term_info) : wanted;
    // Terminals the table does not know (tmux's own types among them) get
    // the sequences it lacks from the generic one, true colour among them.
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    chafa_term_info_supplement(chafa_->term_info, fallback);
    chafa_term_info_unref(fallback);
    chafa_->symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(chafa_->symbols,
                                 ChafaSymbolTags(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
}

PictureView::~PictureView() {
    chafa_symbol_map_unref(chafa_->symbols);
    chafa_term_info_unref(chafa_->term_info);
    delete chafa_;
}

void PictureView::scale_nearest(const platform::Picture& picture, int width, int height) {
    rgb_.resize(size_t(width) * height * bytes_per_pixel);
    uint8_t* out = rgb_.data();
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = &picture.pixels[size_t(y * picture.height / height) * picture.width];
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = row[x * picture.width / width];
            *out++ = uint8_t(rgb >> 16);
            *out++ = uint8_t(rgb >> 8);
            *out++ = uint8_t(rgb);
        }
    }
}

std::string_view PictureView::clearing() const {
    return protocol_ == PictureProtocol::kitty ? kitty_delete_images : std::string_view{};
}

std::string PictureView::frame(const platform::Picture& picture, const TerminalGeometry& terminal) {
    const int cell_width =
        terminal.cell_width_px > 0 ? terminal.cell_width_px : default_cell_width_px;
    const int cell_height =
        terminal.cell_height_px > 0 ? terminal.cell_height_px : default_cell_height_px;
    // The largest 4:3 area in pixels of the window, then in cells.
    const int window_width = terminal.columns * cell_width,
              window_height = terminal.rows * cell_height;
    const int width_px = std::min(window_width, window_height * monitor_width / monitor_height);
    const int height_px = width_px * monitor_height / monitor_width;
    shown_columns_ = std::max(1, width_px / cell_width);
    shown_rows_ = std::max(1, height_px / cell_height);

    // Scaled here, pixel by nearest pixel, to what the canvas shows, so
    // that libchafa does not blur the PC's pixels into one another: a
    // symbol cell is 8 x 8 of its pixels.
    const bool symbols = protocol_ == PictureProtocol::symbols;
    const int width = shown_columns_ * (symbols ? symbol_cell_px : cell_width);
    const int height = shown_rows_ * (symbols ? symbol_cell_px : cell_height);
    scale_nearest(picture, width, height);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, pixel_mode(protocol_));
    chafa_canvas_config_set_geometry(config, shown_columns_, shown_rows_);
    chafa_canvas_config_set_cell_geometry(config, cell_width, cell_height);
    chafa_canvas_config_set_symbol_map(config, chafa_->symbols);
    // The palette's colours as they are: no contrast boost, no dither.
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb_.data(), width, height,
                                 width * bytes_per_pixel);
    GString* printed = chafa_canvas_print(canvas, chafa_->term_info);
    const std::string_view text(printed->str, printed->len);
    std::string bytes;
    if (protocol_ == PictureProtocol::symbols) {
        bytes = placed_lines(text);
    } else {
        if (protocol_ == PictureProtocol::kitty) bytes = kitty_delete_images;
        bytes += "\x1b[H";
        bytes += text;
    }
    bytes += "\x1b[0m";
    g_string_free(printed, TRUE);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
    return bytes;
}

}  // namespace qbkit::frontend
