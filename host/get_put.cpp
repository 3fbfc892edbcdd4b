// GET and PUT of a screen area, in QuickBASIC's array layout: a word of the
// width in bits (of one plane's row), a word of the height, then row by row
// each plane's bytes, the first pixel in the top bits.
#include <algorithm>

#include "host/drawing.h"
#include "host/errors.h"

namespace qbkit::host {

namespace {

constexpr size_t header_bytes = 4;
constexpr int bits_per_byte = 8;

[[noreturn]] void illegal() {
    throw BasicError{basic_error::illegal_function_call};
}

int row_bytes(const ScreenMode& m, int width) {
    return (width * m.bits_per_pixel + bits_per_byte - 1) / bits_per_byte;
}

}  // namespace

size_t Drawing::get_bytes(int width, int height) const {
    return header_bytes + size_t(row_bytes(mode_, width)) * size_t(mode_.planes) * size_t(height);
}

std::vector<uint8_t> Drawing::get(Point a, Point b) const {
    Pixel p = to_pixel(a), q = to_pixel(b);
    if (p.x > q.x) std::swap(p.x, q.x);
    if (p.y > q.y) std::swap(p.y, q.y);
    if (!clip_.contains(p) || !clip_.contains(q)) illegal();
    const int width = q.x - p.x + 1, height = q.y - p.y + 1;
    const int bits = mode_.bits_per_pixel, per_row = row_bytes(mode_, width);
    std::vector<uint8_t> bytes(get_bytes(width, height));
    const int width_bits = width * bits;
    bytes[0] = uint8_t(width_bits);
    bytes[1] = uint8_t(width_bits >> 8);
    bytes[2] = uint8_t(height);
    bytes[3] = uint8_t(height >> 8);
    const int value_mask = (1 << bits) - 1;
    size_t at = header_bytes;
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < mode_.planes; ++plane) {
            for (int x = 0; x < width; ++x) {
                const int v = canvas_.pixel(page_, p.x + x, p.y + y) >> (plane * bits) & value_mask;
                const int bit = x * bits;
                bytes[at + size_t(bit / bits_per_byte)] |=
                    uint8_t(v << (bits_per_byte - bits - bit % bits_per_byte));
            }
            at += size_t(per_row);
        }
    }
    return bytes;
}

void Drawing::put(Point at, const std::function<uint8_t(size_t)>& picture, size_t available,
                  PutAction action) {
    if (available < header_bytes) illegal();
    const int bits = mode_.bits_per_pixel;
    const int width_bits = picture(0) | picture(1) << 8;
    const int height = picture(2) | picture(3) << 8;
    const int width = width_bits / bits;
    if (width == 0 || height == 0 || get_bytes(width, height) > available) illegal();
    const Pixel p = to_pixel(at);
    if (!clip_.contains(p) || !clip_.contains({p.x + width - 1, p.y + height - 1})) illegal();
    const int per_row = row_bytes(mode_, width), value_mask = (1 << bits) - 1;
    size_t row_at = header_bytes;
    for (int y = 0; y < height; ++y, row_at += size_t(per_row) * size_t(mode_.planes)) {
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            int image = 0;
            for (int plane = 0; plane < mode_.planes; ++plane) {
                const uint8_t byte =
                    picture(row_at + size_t(plane * per_row) + size_t(bit / bits_per_byte));
                image |= (byte >> (bits_per_byte - bits - bit % bits_per_byte) & value_mask)
                         << (plane * bits);
            }
            const int old = canvas_.pixel(page_, p.x + x, p.y + y);
            int v = image;
            switch (action) {
                case PutAction::pset:
                    break;
                case PutAction::preset:
                    v = ~image;
                    break;
                case PutAction::and_:
                    v = old & image;
                    break;
                case PutAction::or_:
                    v = old | image;
                    break;
                case PutAction::xor_:
                    v = old ^ image;
                    break;
            }
            canvas_.set_pixel(page_, p.x + x, p.y + y, uint8_t(v & mask()));
        }
    }
}

}  // namespace qbkit::host
