// SPDX-License-Identifier: MIT
// Erasing the logger's memory, shared by the download window and the command line: the start,
// then a poll of the logger's reply until it is no longer erasing.
#pragma once

#include "device/Device.h"

// What LoggerEraseStatus answers; anything else means the erase failed.
constexpr char kEraseRunning = '1';
constexpr char kEraseDone = '3';

// A progress bar moves this much for each "still erasing" reply: the window's 14 steps to full.
constexpr int kEraseSteps = 14;
constexpr int kErasePercentPerPoll = 100 / kEraseSteps;

enum class EraseStart {
    Started,     // the logger stays open until the erase ends
    OpenFailed,  // never opened
    Refused,     // the logger would not start; closed again
};

// Opens the logger and starts its erase.
EraseStart StartErase(Device &device);
