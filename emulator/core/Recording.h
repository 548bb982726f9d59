// SPDX-License-Identifier: MIT
// The logger's memory: what it records, computed lazily from the time that has passed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/LoggerState.h"

// The logger's own clock at an emulator moment: the clock last set, run on since.
uint32_t LoggerClockAt(const LoggerState &state, int64_t at);

// Bit 0: temperature outside its alarm limits; bit 1: humidity outside. 0 while the alarm is off.
uint32_t AlarmFlags(const LoggerConfigRecord &config, float temperatureC, float humidity);

// Adds the records due since the last one, one per interval, while the memory has room.
void CatchUpRecording(LoggerState &state, int64_t now);

// Replaces the memory with `count` records `interval` seconds apart from `start`; the logger
// takes its next sample one configured interval after `now`.
void GenerateRecords(LoggerState &state, uint32_t count, uint32_t interval, uint32_t start, int64_t now);

std::size_t WholeRecordCount(const LoggerState &state);
// The time stamp of the last whole record, if there is one.
std::optional<uint32_t> LastRecordTime(const LoggerState &state);
