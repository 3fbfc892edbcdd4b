// qbref: writes the libraries' reference pages or their include files into
// a folder, for the build and for the docs/ folder of the source tree.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tools/reference/reference.h"

namespace {

constexpr int usage_status = 2;
constexpr int write_status = 1;

int usage() {
    std::fputs(
        "usage: qbref --docs FOLDER | --includes FOLDER | --examples FOLDER\n"
        "  --docs      write a reference page for each library (corelib.md, ...)\n"
        "  --includes  write each library's include file (CORELIB.BI, ...)\n"
        "  --examples  write the pages' examples as programs (CORE01.BAS, ...)\n",
        stderr);
    return usage_status;
}

bool write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (out) return true;
    std::fprintf(stderr, "qbref: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qbkit::reference;
    if (argc != 3) return usage();
    const std::string_view what = argv[1];
    if (what != "--docs" && what != "--includes" && what != "--examples") return usage();
    const std::filesystem::path folder = argv[2];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool written = true;
    for (const qbkit::host::LibraryReference* library : libraries()) {
        if (what == "--docs")
            written &= write(folder / page_name(*library), library_page(*library));
        else if (what == "--includes")
            written &= write(folder / std::string(library->include_file), include_file(*library));
        else
            for (const Example& example : examples(*library))
                written &= write(folder / example.file_name, example.text);
    }
    return written ? 0 : write_status;
}
