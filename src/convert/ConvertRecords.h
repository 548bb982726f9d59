// SPDX-License-Identifier: MIT
// Turns the logger's raw records into the segments of the data file: runs of records whose time
// stamps advance by a steady interval, each opened by a SegmentHeader stamped from the configuration.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "device/LoggerConfig.h"

// Every whole 16-byte record of `raw` ends up as one sample; a trailing partial record is ignored
// and fewer than 16 bytes give no data. The result is sized exactly: 84 bytes per segment plus
// 12 per record.
std::vector<uint8_t> ConvertRecords(std::span<const uint8_t> raw, const LoggerConfigRecord &config);
