// The visual page written as a PNG through libpng.
#include "frontend/screen_png.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/picture.h"

namespace qbkit::frontend {

namespace {

constexpr int bytes_per_pixel = 3;

struct CloseFile {
    void operator()(FILE* file) const { std::fclose(file); }
};

// libpng reports errors by longjmp back into the function that set it up;
// nothing with a destructor is made between setjmp and the writes.
bool write_rows(FILE* file, const platform::Picture& picture, std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool names_png(const std::string& path) {
    constexpr std::string_view suffix = ".png";
    if (path.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - suffix.size() + i])) !=
            suffix[i])
            return false;
    return true;
}

bool write_screen_png(const platform::Pc& pc, int fd) {
    const platform::Picture picture = platform::render_visual_page(pc);
    std::vector<png_byte> bytes(picture.pixels.size() * bytes_per_pixel);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t rgb = picture.pixels[i];
        bytes[i * 3] = png_byte(rgb >> 16);
        bytes[i * 3 + 1] = png_byte(rgb >> 8);
        bytes[i * 3 + 2] = png_byte(rgb);
    }
    std::vector<png_bytep> rows(size_t(picture.height));
    for (int y = 0; y < picture.height; ++y)
        rows[y] = &bytes[size_t(y) * picture.width * bytes_per_pixel];
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);  // the stream closes its own copy
    const std::unique_ptr<FILE, CloseFile> file(own < 0 ? nullptr : ::fdopen(own, "wb"));
    if (!file) {
        if (own >= 0) ::close(own);
        return false;
    }
    if (!write_rows(file.get(), picture, rows)) return false;
    return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

}  // namespace qbkit::frontend
