// The drawing statements of QuickBASIC's graphics modes, on the pixels of a
// canvas: the coordinates of VIEW and WINDOW and PMAP, PSET, PRESET, POINT,
// LINE, CIRCLE, PAINT, DRAW, and GET and PUT of a screen area. What sets
// the mode, the colours and the pages is in graphics.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qbkit::host {

// --- what drawing works on

// The pixels of one graphics mode, by page. Coordinates given to it are on
// the screen; the value is the pixel's attribute.
class Canvas {
  public:
    virtual ~Canvas() = default;
    virtual uint8_t pixel(int page, int x, int y) const = 0;
    virtual void set_pixel(int page, int x, int y, uint8_t colour) = 0;
    // A run of pixels of one row from x on, all on the page: a pixel at a
    // time unless the canvas has a quicker way.
    virtual void read_row(int page, int x, int y, std::span<uint8_t> pixels) const {
        for (uint8_t& p : pixels) p = pixel(page, x++, y);
    }
    virtual void write_row(int page, int x, int y, std::span<const uint8_t> pixels) {
        for (const uint8_t p : pixels) set_pixel(page, x++, y, p);
    }
};

// A graphics mode as QuickBASIC's SCREEN statement knows it.
struct ScreenMode {
    int screen = 0;  // the SCREEN number
    uint8_t bios_mode = 0;
    int width = 0, height = 0;  // in pixels
    int colours = 0;            // attributes a pixel may hold
    // A GET array's layout: bits a pixel takes in each plane's row, and planes.
    int bits_per_pixel = 1;
    int planes = 1;
    int columns = 0, rows = 0;  // of text
    int foreground = 0;         // the colour PSET, LINE and PRINT draw in at first
    // The y radius of CIRCLE over its x radius, which makes a round circle
    // on a 4:3 screen.
    double aspect() const { return 4.0 / 3.0 * height / width; }
};

// The mode of a SCREEN number, or null for one QuickBASIC has not (0 is text).
const ScreenMode* screen_mode(int screen);

// --- the drawing state and statements

// A point of the program's coordinates: WINDOW's when one is set, else the
// pixels of the view.
struct Point {
    double x = 0, y = 0;
};

// How PUT combines the picture with the screen.
enum class PutAction : uint8_t { pset, preset, and_, or_, xor_ };

// What PAINT fills with: a colour, or a tile string (a byte a row of eight
// bits in each plane).
struct PaintFill {
    std::optional<int> colour;
    std::optional<std::string> tile;
};

// DRAW's reads of the variables VARPTR$ names: a number and a string at an
// address of the data segment, by the type byte VARPTR$ gives.
struct DrawVariables {
    std::function<double(uint8_t type, uint16_t address)> number;
    std::function<std::string(uint16_t address)> string;
};

// Every argument out of range is BasicError 5 (Illegal function call); a
// coordinate that maps beyond -32768..32767 is BasicError 6 (Overflow).
// What falls outside the view is clipped; PUT and GET of an area that is
// not whole inside it are Illegal function calls.
class Drawing {
  public:
    Drawing(Canvas& canvas, const ScreenMode& mode);

    const ScreenMode& mode() const { return mode_; }
    void set_page(int page) { page_ = page; }
    int page() const { return page_; }
    void set_foreground(int colour) { foreground_ = colour; }
    int foreground() const { return foreground_; }

    // --- coordinates
    // VIEW [SCREEN] (x1, y1)-(x2, y2)[, fill][, border]: pixels inside the
    // screen. Without SCREEN, coordinates count from the view's corner.
    void view(int x1, int y1, int x2, int y2, bool screen, std::optional<int> fill,
              std::optional<int> border);
    void view_all();  // VIEW alone: the whole screen
    // WINDOW [SCREEN] (x1, y1)-(x2, y2): the view's coordinates, y up unless SCREEN.
    void window(double x1, double y1, double x2, double y2, bool screen);
    void window_off();  // WINDOW alone
    // PMAP(value, 0-3): world x to pixel, world y to pixel, pixel x to world, pixel y.
    double pmap(double value, int function) const;
    // POINT(0-3): the last point's pixel x and y, and its world x and y.
    double last_point(int function) const;
    // A point given with STEP: an offset from the last point.
    Point step(Point offset) const { return {last_.x + offset.x, last_.y + offset.y}; }
    bool has_view() const { return has_view_; }
    // Paints the view in `colour` (CLS of the graphics view); the last point to its centre.
    void clear_view(int colour);
    void clear_screen(int colour);  // the whole page, whatever the view

    // --- points and lines
    void pset(Point p, std::optional<int> colour);
    void preset(Point p, std::optional<int> colour);
    int point(Point p) const;  // -1 outside the view
    // LINE a-b[, colour][, B|BF][, style]: the style's bits from the top
    // one, a set bit a drawn pixel, in turn along the line (and the box).
    enum class LineShape : uint8_t { line, box, filled_box };
    void line(Point a, Point b, std::optional<int> colour, LineShape shape,
              std::optional<int> style);
    // CIRCLE centre, radius[, colour][, start][, end][, aspect]: the radius
    // is along x, or along y when the aspect is above 1; a negative angle
    // also draws the radius to it.
    void circle(Point centre, double radius, std::optional<int> colour, std::optional<double> start,
                std::optional<double> end, std::optional<double> aspect);
    // PAINT at[, fill][, border][, background tile]: the area around `at`
    // that the border's colour (the fill's by default) closes.
    void paint(Point at, const PaintFill& fill, std::optional<int> border,
               std::optional<std::string> background);
    // DRAW commands: the macro language; `variables` reads what X and = name.
    void draw(std::string_view commands, const DrawVariables& variables);

    // --- GET and PUT
    // The bytes of a GET array for the area a-b: the width in bits, the
    // height, then each row's planes.
    std::vector<uint8_t> get(Point a, Point b) const;
    // The bytes an array holds a picture of `width` by `height` pixels in.
    size_t get_bytes(int width, int height) const;
    // The same for the picture of a GET array's header (its first 4 bytes).
    size_t picture_bytes(std::span<const uint8_t> header) const;
    // PUT at, picture[, action]: `picture` from its header on, at least as
    // many bytes as its header asks for.
    void put(Point at, std::span<const uint8_t> picture, PutAction action);

  private:
    struct Pixel {
        int x = 0, y = 0;
    };
    struct Rect {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool contains(Pixel p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
    };
    struct Window {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool screen = false;
    };
    class DrawParser;

    Pixel origin() const;  // the pixel that view coordinates count from
    Pixel to_pixel(Point p) const;
    Point to_world(Pixel p) const;
    double scale_x() const;  // pixels per world unit along x
    double scale_y() const;
    uint8_t colour_argument(std::optional<int> colour, int otherwise) const;
    void plot(Pixel p, uint8_t colour);  // clipped
    void line_pixels(Pixel a, Pixel b, uint8_t colour, uint16_t& style);
    void fill_rect(Rect r, uint8_t colour);
    void reset_last_point();
    uint8_t tile_colour(const std::string& tile, Pixel p) const;
    uint8_t mask() const { return uint8_t(mode_.colours - 1); }

    Canvas& canvas_;
    ScreenMode mode_;
    int page_ = 0;
    int foreground_ = 0;
    Rect clip_;
    bool has_view_ = false;
    bool view_screen_ = false;
    std::optional<Window> window_;
    Point last_;
    // DRAW's state, kept from one DRAW to the next.
    int draw_colour_ = -1;  // -1: the foreground
    double draw_scale_ = 1;
    double draw_degrees_ = 0;  // A and TA
};

}  // namespace qbkit::host
