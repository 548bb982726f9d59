// SPDX-License-Identifier: MIT
#include "datafile/LoggerSample.h"

#include "datafile/ByteOrder.h"

// The three four-byte fields fill all 12 bytes, in the layout DecodeLoggerSample reads.
void EncodeLoggerSample(std::span<uint8_t, kSampleSize> bytes, const LoggerSample &sample) {
    write_f32le(bytes, 0, sample.temperatureC);
    write_f32le(bytes, 4, sample.humidity);
    write_u32le(bytes, 8, sample.flags);
}
