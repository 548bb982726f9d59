// SPDX-License-Identifier: MIT
// The progress bar a download draws on a terminal.
#pragma once

#include <cstdint>
#include <string>

// One line fitting `width` columns: a bar, the percentage, the bytes, the rate and the time left,
// "[#########...........]  45%  460.0/1024.0 KiB  230.0 KiB/s  0:02 left". Rate and time left
// appear once `seconds` has passed some time.
std::string ProgressLine(uint32_t done, uint32_t total, double seconds, int width);
