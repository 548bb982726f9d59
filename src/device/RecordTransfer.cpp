// SPDX-License-Identifier: MIT
#include "device/RecordTransfer.h"

#include <algorithm>

// Opens a transfer, then feeds it chunk by chunk. The logger stays open only after Started, and
// closing it is then the caller's task. The caller also keeps the count of bytes received and
// hands it back with `total` for each chunk.
TransferStart StartTransfer(Device &device, uint32_t &total) {
    if (device.LoggerOpen() == -1) return TransferStart::OpenFailed;
    uint32_t size = 0;
    if (device.LoggerGetRecordSize(&size) == 0) {
        device.LoggerClose();
        return TransferStart::SizeFailed;
    }
    // Set before the size is judged, so that a caller refused with TooLarge can show it.
    total = size;
    if (size > kReceiveBufferSize) {
        device.LoggerClose();
        return TransferStart::TooLarge;
    }
    return TransferStart::Started;
}

uint32_t ReadNextChunk(Device &device, std::span<uint8_t> buffer, uint32_t received, uint32_t total,
                       uint32_t chunk) {
    if (received >= total || total > buffer.size()) return 0;
    // With 1000 bytes in all and 900 received, no more than 100 are asked for.
    const uint32_t asked = std::min({chunk, total - received, uint32_t{logger_abi::kMaxReadChunk}});
    const uint16_t got = device.LoggerReadRecords(buffer.data() + received, received, static_cast<uint16_t>(asked));
    return std::min<uint32_t>(got, asked);
}
