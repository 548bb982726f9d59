// SPDX-License-Identifier: MIT
// A parameterised case's name for gtest from its description: the letters and digits only.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

inline std::string CaseName(std::string_view description) {
    std::string name;
    for (const char c : description)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}
