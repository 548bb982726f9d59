// SPDX-License-Identifier: MIT
// The data files the archive benchmarks archive: one logger's one-minute samples with a daily swing.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "archive/Archive.h"

// A year of one-minute samples.
constexpr uint32_t kYearOfMinutes = 525600;

// The data file of samples [first, first + count) counted from 2026-12-14 00:00 UTC, one segment,
// of the logger described so (up to 18 characters).
std::vector<uint8_t> MinuteSamplesFile(uint32_t first, uint32_t count, const QString &description = "Fridge 2");

// Archives `minutes` samples from that start on as imports of `perDownload` samples each (the last
// one shorter when they do not divide); the first failure's reason, or empty.
QString ArchiveMinuteSamples(const Archive &archive, uint32_t minutes, uint32_t perDownload,
                             const QString &description = "Fridge 2");
