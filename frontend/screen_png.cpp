// The visual page written as a PNG through libpng.
#include "frontend/screen_png.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "frontend/shared_library.h"
#include "platform/picture.h"

namespace qbkit::frontend {

namespace {

constexpr int bytes_per_pixel = 3;

struct CloseFile {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The functions of libpng the dump calls, from the library loaded with the
// first dump to a PNG.
struct PngLibrary {
    SharedLibrary library{QBKIT_PNG_SONAME};
#define QBKIT_PNG_FUNCTION(name) decltype(&::name) name = library.function<decltype(&::name)>(#name)
    QBKIT_PNG_FUNCTION(png_create_write_struct);
    QBKIT_PNG_FUNCTION(png_create_info_struct);
    QBKIT_PNG_FUNCTION(png_set_longjmp_fn);
    QBKIT_PNG_FUNCTION(png_destroy_write_struct);
    QBKIT_PNG_FUNCTION(png_init_io);
    QBKIT_PNG_FUNCTION(png_set_IHDR);
    QBKIT_PNG_FUNCTION(png_write_info);
    QBKIT_PNG_FUNCTION(png_write_image);
    QBKIT_PNG_FUNCTION(png_write_end);
#undef QBKIT_PNG_FUNCTION
};

// libpng reports errors by longjmp back into the function that set it up
// (png_jmpbuf's way, through the loaded function); nothing with a
// destructor is made between setjmp and the writes.
bool write_rows(const PngLibrary& api, FILE* file, const platform::Picture& picture,
                std::vector<png_bytep>& rows) {
    png_structp png = api.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = api.png_create_info_struct(png);
    if (!info || setjmp(*api.png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
        api.png_destroy_write_struct(&png, &info);
        return false;
    }
    api.png_init_io(png, file);
    api.png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
    api.png_write_info(png, info);
    api.png_write_image(png, rows.data());
    api.png_write_end(png, nullptr);
    api.png_destroy_write_struct(&png, &info);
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
    const PngLibrary api;
    if (!write_rows(api, file.get(), picture, rows)) return false;
    return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

}  // namespace qbkit::frontend
