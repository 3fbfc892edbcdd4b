// QuickBASIC run-time errors: numbers, texts, and the exception that carries
// one from a host service up to the program (or its ON ERROR handler).
#pragma once

#include <string_view>

namespace qbkit::host {

namespace basic_error {
// clang-format off
inline constexpr int next_without_for       = 1;
inline constexpr int syntax_error           = 2;
inline constexpr int return_without_gosub   = 3;
inline constexpr int out_of_data            = 4;
inline constexpr int illegal_function_call  = 5;
inline constexpr int overflow               = 6;
inline constexpr int out_of_memory          = 7;
inline constexpr int subscript_out_of_range = 9;
inline constexpr int duplicate_definition   = 10;
inline constexpr int division_by_zero       = 11;
inline constexpr int type_mismatch          = 13;
inline constexpr int out_of_string_space    = 14;
inline constexpr int string_too_long        = 15;
inline constexpr int device_timeout         = 24;
inline constexpr int device_fault           = 25;
inline constexpr int out_of_stack_space     = 28;
inline constexpr int no_resume              = 19;
inline constexpr int resume_without_error   = 20;
inline constexpr int bad_file_name_or_number = 52;
inline constexpr int file_not_found         = 53;
inline constexpr int bad_file_mode          = 54;
inline constexpr int file_already_open      = 55;
inline constexpr int device_io_error        = 57;
inline constexpr int file_already_exists    = 58;
inline constexpr int field_overflow         = 50;
inline constexpr int bad_record_length      = 59;
inline constexpr int bad_record_number      = 63;
inline constexpr int advanced_feature       = 73;  // Advanced feature unavailable
inline constexpr int rename_across_disks    = 74;
inline constexpr int disk_full              = 61;
inline constexpr int input_past_end         = 62;
inline constexpr int bad_file_name          = 64;
inline constexpr int too_many_files         = 67;
inline constexpr int device_unavailable     = 68;
inline constexpr int path_not_found         = 76;
inline constexpr int permission_denied      = 70;
inline constexpr int path_file_access_error = 75;
// clang-format on
}  // namespace basic_error

// The run time's message for an error number ("File not found"); "Unprintable
// error" for numbers it has no text for.
std::string_view error_text(int code);

struct BasicError {
    int code = 0;
    std::string_view note = {};  // why, where the number alone says too little
};

}  // namespace qbkit::host
