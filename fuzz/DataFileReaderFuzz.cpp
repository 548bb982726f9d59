// SPDX-License-Identifier: MIT
// Arbitrary bytes as a data file, read from a file as the programs read one, with the size cap and
// the signature read first: the reader must stay inside them, keep its segments and samples
// consistent, and give back exactly the input when it reports no problem. Statistics and CSV run
// over whatever it read, NaN, infinities and absurd times included. Inputs may grow one byte past
// the cap, so that the cap itself is fuzzed too.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "datafile/CsvExport.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileReader.h"
#include "datafile/Statistics.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

std::vector<uint8_t> WrittenBack(const DataFileContent &content) {
    std::vector<uint8_t> bytes(kDataFileHeader.begin(), kDataFileHeader.end());
    for (const DataSegment &segment : content.segments) {
        std::size_t at = bytes.size();
        bytes.resize(at + kSegmentHeaderSize + segment.SampleCount() * kSampleSize);
        WriteSegmentHeader(std::span(bytes).subspan(at).first<kSegmentHeaderSize>(), segment.header);
        at += kSegmentHeaderSize;
        for (std::size_t k = 0; k < segment.SampleCount(); ++k, at += kSampleSize)
            EncodeLoggerSample(std::span(bytes).subspan(at).first<kSampleSize>(),
                               content.samples[segment.firstSample + k]);
    }
    return bytes;
}

// The input as a file in memory, read by its name.
DataFileContent ReadAsAFile(std::span<const uint8_t> input) {
    static const int file = ::memfd_create("data-file", MFD_CLOEXEC);
    Require(file >= 0 && ::ftruncate(file, 0) == 0);
    Require(::pwrite(file, input.data(), input.size(), 0) == static_cast<ssize_t>(input.size()));
    return ReadDataFileAt("/proc/self/fd/" + std::to_string(file));
}

void CheckSummary(const ValueSummary &values, const LimitSummary &limits, std::size_t samples) {
    Require(values.count <= samples);
    Require(limits.aboveCount + limits.belowCount <= values.count);
}

}  // namespace

// Lets inputs grow to one byte past the cap, unless the run sets its own -max_len.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
    static std::string maxLength = "-max_len=" + std::to_string(kMaxDataFileBytes + 1);
    static std::vector<char *> arguments(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, maxLength.data());
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::span<const uint8_t> input(data, size);
    const DataFileContent content = ReadAsAFile(input);
    if (size > kMaxDataFileBytes) {
        Require(content.problem == ReadProblem::kCannotOpen && content.segments.empty() && content.samples.empty());
        return 0;
    }

    std::size_t next = 0;
    for (std::size_t i = 0; i < content.segments.size(); ++i) {
        const DataSegment &segment = content.segments[i];
        Require(segment.header.segmentIndex == i && segment.firstSample == next);
        Require(segment.SampleCount() < 2 || segment.header.interval > 0);
        next += segment.SampleCount();
    }
    Require(next == content.samples.size());
    Require(content.samples.size() * kSampleSize <= size);
    Require(content.Usable() == !content.samples.empty());
    if (content.problem == ReadProblem::kNone) {
        const std::vector<uint8_t> back = WrittenBack(content);
        Require(back.size() == size && std::equal(back.begin(), back.end(), input.begin()));
    }

    const Statistics statistics = FileStatistics(content);
    Require(statistics.sampleCount == content.samples.size());
    CheckSummary(statistics.temperatureC, statistics.temperatureLimits, statistics.sampleCount);
    CheckSummary(statistics.humidity, statistics.humidityLimits, statistics.sampleCount);
    for (std::size_t i = 0; i < content.segments.size(); ++i)
        Require(SegmentStatistics(content, i).sampleCount == content.segments[i].SampleCount());

    const std::string csv = CsvText(content, {.fahrenheit = size % 2 == 1, .utc = size % 3 == 0});
    std::size_t lines = 0;
    for (const char c : csv) lines += c == '\n';
    Require(lines == content.samples.size() + 1);
    return 0;
}
