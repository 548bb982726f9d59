// SPDX-License-Identifier: MIT
// The writes this library refuses where the system itself would go ahead, as error codes whose
// message() is the reason in a few English words.
#pragma once

#include <system_error>
#include <type_traits>

enum class WriteRefusal {
    kForeignLink = 1,  // a link of another user in a world-writable sticky folder, such as /tmp
    kOntoInput,        // the file being written is one the program reads or has just written
};

std::error_code make_error_code(WriteRefusal refusal);

template <>
struct std::is_error_code_enum<WriteRefusal> : std::true_type {};
