// The programmer's reference of the four libraries, made from their
// routines' reference texts: an include file of DECLAREs for each library,
// and a page for each in Markdown.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/reference.h"

namespace qbkit::reference {

// corelib, formlib, errlib and daylib, in that order.
std::span<const host::LibraryReference* const> libraries();

// The library's .BI file: a DECLARE SUB for every routine.
std::string include_file(const host::LibraryReference& library);

// The library's reference page.
std::string library_page(const host::LibraryReference& library);

// The file name of a library's page: "corelib.md".
std::string page_name(const host::LibraryReference& library);

// The examples of a library's families as programs: a DOS file name
// (CORE01.BAS, ...) and the text, which includes the library's .BI.
struct Example {
    std::string file_name;
    std::string text;
};
std::vector<Example> examples(const host::LibraryReference& library);

}  // namespace qbkit::reference
