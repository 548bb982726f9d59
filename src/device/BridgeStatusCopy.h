// SPDX-License-Identifier: MIT
// A library status in and out of its C form, as the wine bridge hands it to the program.
#pragma once

#include "device/LibraryStatus.h"
#include "device/LoggerAbi.h"

// Each text cut to its field, always zero-terminated.
void ToBridgeStatus(const LibraryStatus &status, logger_abi::BridgeStatus &record);
// A problem number this program does not know (a bridge of another version) is said as a bridge it
// cannot use.
LibraryStatus FromBridgeStatus(const logger_abi::BridgeStatus &record, const std::string &bridgePath);
