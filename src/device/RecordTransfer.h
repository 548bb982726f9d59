// SPDX-License-Identifier: MIT
// The transfer of a download, shared by the download window and the command line: the size query,
// then one read of at most logger_abi::kMaxReadChunk bytes per step into the receive buffer.
#pragma once

#include <cstdint>
#include <span>

#include "device/Device.h"
#include "device/LoggerAbi.h"

// The receive buffer holds the whole recorded data; a logger reporting more is refused.
constexpr uint32_t kReceiveBufferSize = 1048576;

enum class TransferStart {
    Started,     // the logger stays open until the transfer ends
    OpenFailed,  // never opened
    SizeFailed,  // the size query failed; closed again
    TooLarge,    // more than the receive buffer holds; closed again
};

// Opens the logger and asks for the size of its recorded data, which goes into `total`.
TransferStart StartTransfer(Device &device, uint32_t &total);

// Reads the next chunk, at most `chunk` bytes and never past `total`, into `buffer` at `received`;
// returns the bytes it added, 0 when the read failed. A device that claims more than it was asked
// for adds only what was asked, so unread bytes never count as data.
uint32_t ReadNextChunk(Device &device, std::span<uint8_t> buffer, uint32_t received, uint32_t total, uint32_t chunk);

// The progress of a transfer in whole percent, rounded down.
inline int TransferPercent(uint32_t received, uint32_t total) {
    return total == 0 ? 100 : static_cast<int>(uint64_t{received} * 100 / total);
}
