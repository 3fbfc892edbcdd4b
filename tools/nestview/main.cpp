// nestview [--modern] [FILE]: the file is a host path; its folder is drive C.
// nestview --check [--modern] FILE...: the breaks of each file, no screen.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "session/command_line.h"
#include "tools/nestview/check.h"
#include "tools/nestview/nestview.h"

namespace {

constexpr const char* usage =
    "usage: nestview [--modern] [FILE[.BAS]]\n"
    "       nestview --check [--modern] FILE...\n"
    "  Lists a BASIC source with one colour per IF ... END IF level and stops at\n"
    "  each line whose indentation breaks the nesting, asking whether to go on\n"
    "  (one key: Enter goes on, 1 starts the nesting afresh, n stops). Without\n"
    "  FILE it asks for one. Any key pauses the listing.\n"
    "  --check   no screen: one FILE:LINE: message line per break on standard\n"
    "            output; exit status 0 clean, 1 a break, 2 a file not read\n"
    "  --modern  also accept ELSE, ELSEIF and CASE in their IF's own column\n";

}  // namespace

int main(int argc, char** argv) {
    using qbkit::nestview::Rule;
    bool check = false;
    Rule rule = Rule::classic;
    std::vector<char*> rest{argv[0]};
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check" && files.empty()) {
            check = true;
        } else if (arg == "--modern" && files.empty()) {
            rule = Rule::modern;
        } else {
            rest.push_back(argv[i]);
            files.emplace_back(arg);
        }
    }
    if (check) {
        for (const std::string& file : files)
            if (qbkit::session::is_option(file))
                return qbkit::session::refuse_option("nestview", file, usage);
        if (files.empty()) {
            std::cerr << "nestview: --check needs a file\n" << usage;
            return qbkit::nestview::check_unreadable;
        }
        return qbkit::nestview::check_files(files, rule, std::cout, std::cerr);
    }
    return qbkit::session::run_file_program(
        int(rest.size()), rest.data(),
        {"nestview", usage, qbkit::nestview::default_extension,
         [rule](qbkit::host::Host& host) { return qbkit::nestview::run(host, rule); }});
}
