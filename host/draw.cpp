// DRAW: QuickBASIC's graphics macro language. Moves U D L R E F G H and M,
// the prefixes B (move without drawing) and N (draw and come back), A and
// TA (turn), C (colour), S (scale), P (paint) and X (run a string), with
// numbers written out or taken from a variable through "=" VARPTR$.
#include <cctype>
#include <cmath>
#include <numbers>

#include "host/drawing.h"
#include "host/errors.h"

namespace qbkit::host {

namespace {

constexpr int deepest_x = 32;           // X strings within X strings
constexpr double scale_unit = 4;        // S4: one pixel a step
constexpr int quarter_degrees = 90;     // A n turns by n quarters
constexpr double largest_number = 1e9;  // of a number written out
constexpr uint8_t varptr_string = 3;    // VARPTR$'s type byte of a string
constexpr size_t varptr_address = 2;    // bytes of the address after it

[[noreturn]] void illegal() {
    throw BasicError{basic_error::illegal_function_call};
}

struct Direction {
    char command;
    int dx, dy;  // on the screen, y down
};

// clang-format off
constexpr Direction directions[] = {
//   command  dx  dy
    {'U',      0, -1},
    {'D',      0,  1},
    {'L',     -1,  0},
    {'R',      1,  0},
    {'E',      1, -1},
    {'F',      1,  1},
    {'G',     -1,  1},
    {'H',     -1, -1},
};
// clang-format on

const Direction* direction_of(char c) {
    for (const Direction& d : directions)
        if (d.command == c) return &d;
    return nullptr;
}

}  // namespace

// One DRAW string: reads commands in turn and carries them out on the
// drawing, the pen's place kept between pixels in fractions.
class Drawing::DrawParser {
  public:
    DrawParser(Drawing& d, const DrawVariables& variables, int depth)
        : d_(d), variables_(variables), depth_(depth) {}

    struct Pen {
        double x = 0, y = 0;  // on the screen
    };

    void run(std::string_view text, Pen& pen) {
        text_ = text;
        at_ = 0;
        while (skip_blanks(), at_ < text_.size()) command(pen);
    }

  private:
    void skip_blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == ';')) ++at_;
    }
    bool at_number() {
        skip_blanks();
        return at_ < text_.size() && (std::isdigit(uint8_t(text_[at_])) || text_[at_] == '=' ||
                                      text_[at_] == '+' || text_[at_] == '-');
    }
    // "=" and VARPTR$'s three bytes, or digits with an optional sign.
    double number() {
        skip_blanks();
        if (at_ < text_.size() && text_[at_] == '=') {
            const auto [type, address] = varptr();
            if (type == varptr_string || !variables_.number) illegal();
            if (at_ < text_.size() && text_[at_] == ';') ++at_;
            return variables_.number(type, address);
        }
        double sign = 1;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
            sign = text_[at_++] == '-' ? -1 : 1;
        skip_blanks();
        if (at_ >= text_.size() || !std::isdigit(uint8_t(text_[at_]))) illegal();
        double v = 0;
        while (at_ < text_.size() && std::isdigit(uint8_t(text_[at_]))) {
            v = v * 10 + (text_[at_++] - '0');
            if (v > largest_number) illegal();
        }
        return sign * v;
    }
    std::pair<uint8_t, uint16_t> varptr() {
        ++at_;  // the "="
        if (at_ + 1 + varptr_address > text_.size()) illegal();
        const auto type = uint8_t(text_[at_]);
        const auto address = uint16_t(uint8_t(text_[at_ + 1]) | uint8_t(text_[at_ + 2]) << 8);
        at_ += 1 + varptr_address;
        return {type, address};
    }
    double optional_number() { return at_number() ? number() : 1; }
    int integer(double low, double high) {
        const double v = std::nearbyint(number());
        if (v < low || v > high) illegal();
        return int(v);
    }

    // A move of (dx, dy) steps on the screen, turned by A or TA and scaled by S.
    Pen moved(const Pen& pen, double dx, double dy) const {
        const double a = d_.draw_degrees_ * std::numbers::pi / 180;
        const double s = d_.draw_scale_;
        // Anticlockwise on the screen, whose y runs down.
        return {pen.x + s * (dx * std::cos(a) + dy * std::sin(a)),
                pen.y + s * (dy * std::cos(a) - dx * std::sin(a))};
    }

    uint8_t colour() const {
        return uint8_t((d_.draw_colour_ < 0 ? d_.foreground_ : d_.draw_colour_) & d_.mask());
    }

    void go(Pen& pen, Pen to) {
        if (!no_draw_) {
            uint16_t solid = 0xFFFF;
            d_.line_pixels(round(pen), round(to), colour(), solid);
        }
        if (!come_back_) pen = to;
        no_draw_ = come_back_ = false;
    }
    static Pixel round(const Pen& p) {
        return {int(std::nearbyint(p.x)), int(std::nearbyint(p.y))};
    }

    void command(Pen& pen) {
        const char c = char(std::toupper(uint8_t(text_[at_++])));
        if (const Direction* dir = direction_of(c)) {
            const double n = optional_number();
            go(pen, moved(pen, dir->dx * n, dir->dy * n));
            return;
        }
        switch (c) {
            case 'M':
                move_to(pen);
                break;
            case 'B':
                no_draw_ = true;
                break;
            case 'N':
                come_back_ = true;
                break;
            case 'A':
                d_.draw_degrees_ = integer(0, 3) * quarter_degrees;
                break;
            case 'T':
                skip_blanks();
                if (at_ >= text_.size() || std::toupper(uint8_t(text_[at_])) != 'A') illegal();
                ++at_;
                d_.draw_degrees_ = integer(-360, 360);
                break;
            case 'C':
                d_.draw_colour_ = integer(0, 32767) & d_.mask();
                break;
            case 'S':
                d_.draw_scale_ = integer(0, 255) / scale_unit;
                if (d_.draw_scale_ == 0) d_.draw_scale_ = 1;
                break;
            case 'P':
                paint(pen);
                break;
            case 'X':
                run_variable(pen);
                break;
            default:
                illegal();
        }
    }

    // M x,y: to a point of the program's coordinates; M+x,y or M-x,y: by a
    // move relative to the pen, as the other moves are.
    void move_to(Pen& pen) {
        skip_blanks();
        const bool relative = at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-');
        const double x = number();
        skip_blanks();
        if (at_ >= text_.size() || text_[at_] != ',') illegal();
        ++at_;
        const double y = number();
        if (relative) {
            go(pen, moved(pen, x, y));
            return;
        }
        const Pixel p = d_.to_pixel({x, y});
        go(pen, {double(p.x), double(p.y)});
    }

    void paint(const Pen& pen) {
        const int fill = integer(0, 32767);
        skip_blanks();
        if (at_ >= text_.size() || text_[at_] != ',') illegal();
        ++at_;
        const int border = integer(0, 32767);
        const Point keep = d_.last_;
        d_.paint(d_.to_world(round(pen)), PaintFill{fill, {}}, border, {});
        d_.last_ = keep;
    }

    void run_variable(Pen& pen) {
        skip_blanks();
        if (at_ >= text_.size()) illegal();
        --at_;  // varptr() steps over the byte before its three, as over "="
        const auto [type, address] = varptr();
        if (type != varptr_string || !variables_.string) illegal();
        if (depth_ >= deepest_x) illegal();
        const std::string inner = variables_.string(address);
        DrawParser nested(d_, variables_, depth_ + 1);
        nested.run(inner, pen);
    }

    Drawing& d_;
    const DrawVariables& variables_;
    int depth_;
    std::string_view text_;
    size_t at_ = 0;
    bool no_draw_ = false;
    bool come_back_ = false;
};

void Drawing::draw(std::string_view commands, const DrawVariables& variables) {
    const Pixel start = to_pixel(last_);
    DrawParser::Pen pen{double(start.x), double(start.y)};
    DrawParser parser(*this, variables, 0);
    parser.run(commands, pen);
    last_ = to_world({int(std::nearbyint(pen.x)), int(std::nearbyint(pen.y))});
}

}  // namespace qbkit::host
