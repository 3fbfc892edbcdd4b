// Drawing a picture through libchafa.
#include "frontend/picture_view.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <utility>

#include "frontend/shared_library.h"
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

// The functions of libchafa (and of GLib, which it loads) that the view
// calls, from the library loaded with the first view: a program that never
// shows a graphics mode never loads either.
struct ChafaLibrary {
    SharedLibrary library{QBKIT_CHAFA_SONAME};
#define QBKIT_CHAFA_FUNCTION(name) \
    decltype(&::name) name = library.function<decltype(&::name)>(#name)
    QBKIT_CHAFA_FUNCTION(g_get_environ);
    QBKIT_CHAFA_FUNCTION(g_strfreev);
    QBKIT_CHAFA_FUNCTION(g_string_free);
    QBKIT_CHAFA_FUNCTION(chafa_term_db_get_default);
    QBKIT_CHAFA_FUNCTION(chafa_term_db_detect);
    QBKIT_CHAFA_FUNCTION(chafa_term_db_get_fallback_info);
    QBKIT_CHAFA_FUNCTION(chafa_term_info_have_seq);
    QBKIT_CHAFA_FUNCTION(chafa_term_info_supplement);
    QBKIT_CHAFA_FUNCTION(chafa_term_info_unref);
    QBKIT_CHAFA_FUNCTION(chafa_symbol_map_new);
    QBKIT_CHAFA_FUNCTION(chafa_symbol_map_add_by_tags);
    QBKIT_CHAFA_FUNCTION(chafa_symbol_map_unref);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_config_new);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_config_set_canvas_mode);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_config_set_pixel_mode);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_config_set_geometry);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_config_set_cell_geometry);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_config_set_symbol_map);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_config_set_preprocessing_enabled);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_config_set_dither_mode);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_config_unref);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_new);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_draw_all_pixels);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_print);
    QBKIT_CHAFA_FUNCTION(chafa_canvas_unref);
#undef QBKIT_CHAFA_FUNCTION
};

// The best the terminal's entry in libchafa's table has.
PictureProtocol detected(const ChafaLibrary& api, ChafaTermInfo* info) {
    if (api.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        return PictureProtocol::kitty;
    if (api.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
        return PictureProtocol::iterm2;
    if (api.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
        return PictureProtocol::sixels;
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
    ChafaLibrary api;
    ChafaTermInfo* term_info = nullptr;
    ChafaSymbolMap* symbols = nullptr;
};

PictureView::PictureView(PictureProtocol wanted) : chafa_(new Chafa) {
    const ChafaLibrary& api = chafa_->api;
    gchar** environment = api.g_get_environ();
    ChafaTermDb* db = api.chafa_term_db_get_default();
    chafa_->term_info = api.chafa_term_db_detect(db, environment);
    api.g_strfreev(environment);
    protocol_ = wanted == PictureProtocol::automatic ? detected(api, chafa_->term_info) : wanted;
    // Terminals the table does not know (tmux's own types among them) get
    // the sequences it lacks from the generic one, true colour among them.
    ChafaTermInfo* fallback = api.chafa_term_db_get_fallback_info(db);
    api.chafa_term_info_supplement(chafa_->term_info, fallback);
    api.chafa_term_info_unref(fallback);
    chafa_->symbols = api.chafa_symbol_map_new();
    api.chafa_symbol_map_add_by_tags(
        chafa_->symbols, ChafaSymbolTags(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
}

PictureView::~PictureView() {
    chafa_->api.chafa_symbol_map_unref(chafa_->symbols);
    chafa_->api.chafa_term_info_unref(chafa_->term_info);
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
    const ChafaLibrary& api = chafa_->api;
    ChafaCanvasConfig* config = api.chafa_canvas_config_new();
    api.chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    api.chafa_canvas_config_set_pixel_mode(config, pixel_mode(protocol_));
    api.chafa_canvas_config_set_geometry(config, shown_columns_, shown_rows_);
    api.chafa_canvas_config_set_cell_geometry(config, cell_width, cell_height);
    api.chafa_canvas_config_set_symbol_map(config, chafa_->symbols);
    // The palette's colours as they are: no contrast boost, no dither.
    api.chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    api.chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaCanvas* canvas = api.chafa_canvas_new(config);
    api.chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb_.data(), width, height,
                                     width * bytes_per_pixel);
    GString* printed = api.chafa_canvas_print(canvas, chafa_->term_info);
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
    api.g_string_free(printed, TRUE);
    api.chafa_canvas_unref(canvas);
    api.chafa_canvas_config_unref(config);
    return bytes;
}

}  // namespace qbkit::frontend
