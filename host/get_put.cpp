// GET and PUT of a screen area, in QuickBASIC's array layout: a word of the
// width in bits (of one plane's row), a word of the height, then row by row
// each plane's bytes, the first pixel in the top bits.
#include <algorithm>
#include <vector>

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

uint16_t word_at(std::span<const uint8_t> bytes, size_t at) {
    return uint16_t(bytes[at] | bytes[at + 1] << bits_per_byte);
}

}  // namespace

size_t Drawing::get_bytes(int width, int height) const {
    return header_bytes + size_t(row_bytes(mode_, width)) * size_t(mode_.planes) * size_t(height);
}

size_t Drawing::picture_bytes(std::span<const uint8_t> header) const {
    if (header.size() < header_bytes) illegal();
    return get_bytes(word_at(header, 0) / mode_.bits_per_pixel, word_at(header, 2));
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
    bytes[1] = uint8_t(width_bits >> bits_per_byte);
    bytes[2] = uint8_t(height);
    bytes[3] = uint8_t(height >> bits_per_byte);
    const int value_mask = (1 << bits) - 1;
    std::vector<uint8_t> row(static_cast<size_t>(width));
    uint8_t* out = bytes.data() + header_bytes;
    for (int y = 0; y < height; ++y) {
        canvas_.read_row(page_, p.x, p.y + y, row);
        if (bits == bits_per_byte) {  // a byte a pixel: the row as it is
            std::copy(row.begin(), row.end(), out);
            out += per_row;
            continue;
        }
        for (int plane = 0; plane < mode_.planes; ++plane, out += per_row) {
            for (int x = 0; x < width; ++x) {
                const int v = row[size_t(x)] >> (plane * bits) & value_mask;
                const int bit = x * bits;
                out[bit / bits_per_byte] |=
                    uint8_t(v << (bits_per_byte - bits - bit % bits_per_byte));
            }
        }
    }
    return bytes;
}

void Drawing::put(Point at, std::span<const uint8_t> picture, PutAction action) {
    const int bits = mode_.bits_per_pixel;
    const size_t needed = picture_bytes(picture);
    const int width = word_at(picture, 0) / bits, height = word_at(picture, 2);
    if (width == 0 || height == 0 || needed > picture.size()) illegal();
    const Pixel p = to_pixel(at);
    if (!clip_.contains(p) || !clip_.contains({p.x + width - 1, p.y + height - 1})) illegal();
    const int per_row = row_bytes(mode_, width), value_mask = (1 << bits) - 1;
    std::vector<uint8_t> image(static_cast<size_t>(width)), screen(static_cast<size_t>(width));
    const uint8_t* in = picture.data() + header_bytes;
    for (int y = 0; y < height; ++y, in += size_t(per_row) * size_t(mode_.planes)) {
        if (bits == bits_per_byte) {
            std::copy(in, in + width, image.begin());
        } else {
            std::fill(image.begin(), image.end(), 0);
            for (int plane = 0; plane < mode_.planes; ++plane) {
                const uint8_t* plane_row = in + size_t(plane * per_row);
                for (int x = 0; x < width; ++x) {
                    const int bit = x * bits;
                    const int v = plane_row[bit / bits_per_byte] >>
                                      (bits_per_byte - bits - bit % bits_per_byte) &
                                  value_mask;
                    image[size_t(x)] = uint8_t(image[size_t(x)] | v << (plane * bits));
                }
            }
        }
        if (action != PutAction::pset) canvas_.read_row(page_, p.x, p.y + y, screen);
        for (size_t x = 0; x < image.size(); ++x) {
            const int old = screen[x], v = image[x];
            int r = v;
            switch (action) {
                case PutAction::pset:
                    break;
                case PutAction::preset:
                    r = ~v;
                    break;
                case PutAction::and_:
                    r = old & v;
                    break;
                case PutAction::or_:
                    r = old | v;
                    break;
                case PutAction::xor_:
                    r = old ^ v;
                    break;
            }
            image[x] = uint8_t(r & mask());
        }
        canvas_.write_row(page_, p.x, p.y + y, image);
    }
}

}  // namespace qbkit::host
