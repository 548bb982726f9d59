// SPDX-License-Identifier: MIT
// `records generate|load|save|capacity`: the logger's memory from the tool's side.
#pragma once

#include <ostream>
#include <string>
#include <vector>

void RecordsCommand(const std::vector<std::string> &args, const std::string &folder, std::ostream &out);
