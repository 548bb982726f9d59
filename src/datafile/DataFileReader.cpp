// SPDX-License-Identifier: MIT
#include "datafile/DataFileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "datafile/DataFile.h"

namespace {

// Appends the whole segments of `rest` and notes why the walk stopped, if it stopped early.
void ReadSegments(DataFileContent &content, std::span<const uint8_t> rest) {
    const auto stop = [&content](ReadProblem problem) {
        content.problem = problem;
        content.problemSegment = content.segments.size();
    };
    while (!rest.empty()) {
        if (rest.size() < kSegmentHeaderSize) return stop(ReadProblem::kCutShort);
        const SegmentHeader header = ReadSegmentHeader(rest.first<kSegmentHeaderSize>());
        if (header.segmentIndex != content.segments.size()) return stop(ReadProblem::kIndexOutOfOrder);
        // 64 bits: a sample count near 2^32 must not wrap the length around.
        const uint64_t sampleBytes = uint64_t{header.sampleCount} * kSampleSize;
        if (sampleBytes > rest.size() - kSegmentHeaderSize) return stop(ReadProblem::kCutShort);
        if (header.sampleCount > 1 && header.interval <= 0) return stop(ReadProblem::kBadInterval);
        content.segments.push_back({header, content.samples.size()});
        const std::span<const uint8_t> samples =
            rest.subspan(kSegmentHeaderSize, static_cast<std::size_t>(sampleBytes));
        // Into place, without a growth check per sample: this loop is most of opening a full memory.
        const std::size_t first = content.samples.size();
        content.samples.resize(first + header.sampleCount);
        LoggerSample *decoded = content.samples.data() + first;
        for (std::size_t k = 0; k < header.sampleCount; ++k)
            decoded[k] = DecodeLoggerSample(samples.subspan(k * kSampleSize).first<kSampleSize>());
        rest = rest.subspan(kSegmentHeaderSize + samples.size());
    }
}

}  // namespace

DataFileContent ReadDataFile(std::span<const uint8_t> bytes) {
    DataFileContent content;
    if (bytes.empty()) {
        content.problem = ReadProblem::kNoSamples;
    } else if (bytes.size() < kDataFileHeader.size() ||
               !std::equal(kDataFileHeader.begin(), kDataFileHeader.end(), bytes.begin())) {
        content.problem = ReadProblem::kNotADataFile;
    } else {
        ReadSegments(content, bytes.subspan(kDataFileHeader.size()));
        if (content.problem == ReadProblem::kNone && content.samples.empty()) content.problem = ReadProblem::kNoSamples;
    }
    return content;
}

DataFileContent ReadDataFileAt(const std::filesystem::path &path) {
    std::vector<uint8_t> bytes;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    int error = errno;
    if (file) {
        // Straight into a buffer of the file's size and a block more, so a file that is as long as
        // it says is read in one call and copied nowhere; one that grows meanwhile is read whole.
        constexpr std::size_t kBlock = 65536;
        std::error_code sizeError;
        const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
        bytes.resize((sizeError ? 0 : static_cast<std::size_t>(size)) + kBlock);
        std::size_t used = 0;
        while ((used += std::fread(bytes.data() + used, 1, bytes.size() - used, file)) == bytes.size())
            bytes.resize(bytes.size() + std::max(kBlock, bytes.size() / 2));
        bytes.resize(used);
        error = std::ferror(file) ? errno : 0;
        std::fclose(file);
    }
    if (!file || error != 0) {
        DataFileContent content;
        content.problem = ReadProblem::kCannotOpen;
        content.systemError = std::strerror(error);
        return content;
    }
    return ReadDataFile(bytes);
}
std::string ReadProblemText(const DataFileContent &content) {
    const std::string segment = "segment " + std::to_string(content.problemSegment);
    switch (content.problem) {
        case ReadProblem::kNone:
            return {};
        case ReadProblem::kCannotOpen:
            return "cannot be read: " + content.systemError;
        case ReadProblem::kNotADataFile:
            return "is not a data file (wrong signature)";
        case ReadProblem::kNoSamples:
            return "holds no samples";
        case ReadProblem::kCutShort:
            return "is cut short: " + segment + " runs past the end of the file";
        case ReadProblem::kIndexOutOfOrder:
            return "has " + segment + " out of order: the rest is not read";
        case ReadProblem::kBadInterval:
            return "has " + segment + " with no valid interval: the rest is not read";
    }
    return {};
}
