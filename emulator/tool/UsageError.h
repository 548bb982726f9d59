// SPDX-License-Identifier: MIT
// Input the tool cannot act on: an unknown command or key, a value that does not parse or is out
// of range. The text is the one line the user sees; nothing has been changed.
#pragma once

#include <stdexcept>

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
