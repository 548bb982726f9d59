// SPDX-License-Identifier: MIT
// The data files the archive benchmarks archive: one logger's one-minute samples with a daily swing.
#pragma once

#include <cstdint>
#include <vector>

// A year of one-minute samples.
constexpr uint32_t kYearOfMinutes = 525600;

// The data file of samples [first, first + count) counted from 2026-12-14 00:00 UTC, one segment.
std::vector<uint8_t> MinuteSamplesFile(uint32_t first, uint32_t count);
