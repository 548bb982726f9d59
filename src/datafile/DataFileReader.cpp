// SPDX-License-Identifier: MIT
#include "datafile/DataFileReader.h"

#include <algorithm>

#include "datafile/DataFile.h"
#include "datafile/SegmentWalk.h"
#include "files/WholeFile.h"

namespace {

// Decodes a data file into segments and one shared array of samples, or records why it could not.
// ReadDataFileAt loads the bytes and hands them to ReadDataFile, which checks size and signature
// before ReadSegments walks the rest; ReadProblemText puts the result into words. Segments
// accepted before a problem stay in the content, so a damaged file can give both samples and a
// problem.
DataFileContent TooLarge() {
    DataFileContent content;
    content.problem = ReadProblem::kCannotOpen;
    content.systemError = "larger than any logger's data file (" + std::to_string(kMaxDataFileBytes >> 20) + " MiB)";
    return content;
}

// Appends the whole segments of `rest` and notes why the walk stopped, if it stopped early.
void ReadSegments(DataFileContent &content, std::span<const uint8_t> rest) {
    const SegmentWalk walk =
        WalkSegments(rest, [&content](const SegmentHeader &header, std::span<const uint8_t> samples) {
            // A single sample needs no interval, but two or more need a positive one. Refusing
            // comes before anything is appended, so a refused segment leaves no trace in the
            // content.
            if (header.sampleCount > 1 && header.interval <= 0) return false;
            // The array's present size becomes the segment's first index, so this must precede the
            // resize: after segments of 10 and 5 samples, the third starts at 15.
            content.segments.push_back({header, content.samples.size()});
            // Into place, without a growth check per sample.
            const std::size_t first = content.samples.size();
            content.samples.resize(first + header.sampleCount);
            // Taken after the resize, which may move the array and would leave an earlier pointer
            // dangling.
            LoggerSample *decoded = content.samples.data() + first;
            for (std::size_t k = 0; k < header.sampleCount; ++k)
                decoded[k] = DecodeLoggerSample(samples.subspan(k * kSampleSize).first<kSampleSize>());
            return true;
        });
    switch (walk.end) {
        case WalkEnd::kAllWhole:
            return;
        case WalkEnd::kCutShort:
            content.problem = ReadProblem::kCutShort;
            break;
        case WalkEnd::kIndexOutOfOrder:
            content.problem = ReadProblem::kIndexOutOfOrder;
            break;
        case WalkEnd::kRefused:
            content.problem = ReadProblem::kBadInterval;
            break;
    }
    // Kept as an index from 0, to which ReadProblemText adds 1: a value of 2 is shown as segment
    // 3.
    content.problemSegment = walk.segments;
}

}  // namespace

DataFileContent ReadDataFile(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxDataFileBytes) return TooLarge();
    DataFileContent content;
    // Empty input counts as having no samples, while 1 to 5 bytes are too short for the signature
    // and count as no data file.
    if (bytes.empty()) {
        content.problem = ReadProblem::kNoSamples;
    } else if (bytes.size() < kDataFileHeader.size() ||
               !std::equal(kDataFileHeader.begin(), kDataFileHeader.end(), bytes.begin())) {
        content.problem = ReadProblem::kNotADataFile;
    } else {
        ReadSegments(content, bytes.subspan(kDataFileHeader.size()));
        // Replaces only kNone, so a file cut short in its first segment keeps that more precise
        // reason.
        if (content.problem == ReadProblem::kNone && content.samples.empty()) content.problem = ReadProblem::kNoSamples;
    }
    return content;
}

DataFileContent ReadDataFileAt(const std::filesystem::path &path) {
    const WholeFile file = ReadWholeFile(
        path, kMaxDataFileBytes,
        std::string_view(reinterpret_cast<const char *>(kDataFileHeader.data()), kDataFileHeader.size()));
    DataFileContent content;
    switch (file.outcome) {
        case WholeFile::Outcome::kRead:
            return ReadDataFile({reinterpret_cast<const uint8_t *>(file.bytes.data()), file.bytes.size()});
        case WholeFile::Outcome::kWrongStart:
            content.problem = ReadProblem::kNotADataFile;
            return content;
        case WholeFile::Outcome::kTooLarge:
            return TooLarge();
        // These three outcomes share kCannotOpen; the text from WholeFileProblem goes along as the
        // detail.
        case WholeFile::Outcome::kMissing:
        case WholeFile::Outcome::kNotRegular:
        case WholeFile::Outcome::kFailed:
            break;
    }
    content.problem = ReadProblem::kCannotOpen;
    content.systemError = WholeFileProblem(file);
    return content;
}

std::string ReadProblemText(const DataFileContent &content) {
    const std::string segment = "segment " + std::to_string(content.problemSegment + 1);  // as people count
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
