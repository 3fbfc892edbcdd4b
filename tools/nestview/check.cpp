#include "tools/nestview/check.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace qbkit::nestview {

namespace {

// The lines of a host file for the Lister, numbered as an editor numbers
// them: a line ends with LF or CR LF, and empty lines count but are not
// handed on, as nestview skips them.
class FileCheck final : public ListingIo {
  public:
    FileCheck(std::istream& in, std::string name, std::ostream& out)
        : in_(in), name_(std::move(name)), out_(out) {}

    bool next_line(std::string& raw) override {
        while (std::getline(in_, raw)) {
            ++line_;
            if (raw.ends_with('\r')) raw.pop_back();
            if (!raw.empty()) return true;
        }
        return false;
    }
    bool next_line_unless_at_end(std::string& raw) override { return next_line(raw); }
    void set_colour(int) override {}
    void print_line(std::string_view) override {}
    std::string ask_continue(int, std::string_view problem) override {
        out_ << name_ << ':' << line_ << ": " << problem << '\n';
        ++breaks;
        return {};
    }

    int breaks = 0;

  private:
    std::istream& in_;
    std::string name_;
    std::ostream& out_;
    int line_ = 0;
};

}  // namespace

int check_files(std::span<const std::string> files, Rule rule, std::ostream& out,
                std::ostream& errors) {
    int status = check_clean;
    for (const std::string& name : files) {
        std::error_code error;
        const bool folder = std::filesystem::is_directory(name, error);
        std::ifstream in;
        if (!folder) in.open(name, std::ios::binary);
        if (folder || !in) {
            errors << "nestview: cannot read " << name << ": "
                   << (folder ? "it is a folder" : std::strerror(errno)) << '\n';
            status = check_unreadable;
            continue;
        }
        FileCheck check(in, name, out);
        Lister(check, rule).run();
        if (check.breaks > 0 && status == check_clean) status = check_broken;
    }
    return status;
}

}  // namespace qbkit::nestview
