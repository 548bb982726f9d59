// SPDX-License-Identifier: MIT
#include "datafile/CsvExport.h"

#include <algorithm>
#include <cstdint>

#include "datafile/CsvNumber.h"
#include "datafile/IsoTime.h"
#include "datafile/LoggerSample.h"
#include "datafile/TemperatureScale.h"
#include "files/AtomicFile.h"

namespace {

// A field as RFC 4180 has it: quoted, its quotes doubled, when it holds a separator, a quote or a
// line break.
std::string Field(const std::string &text, char separator) {
    // Only the separator in use forces quotes: with ',' the name a;b stays bare, while a,b is
    // written as "a,b".
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

char Separator(const CsvOptions &options) { return options.semicolons ? ';' : ','; }

void AppendNumber(std::string &out, float value, const CsvOptions &options) {
    // Where this number starts in `out`: the replacement below must change its own characters
    // only, not a point in a source name or time already on the line.
    const std::size_t at = out.size();
    AppendCsvNumber(out, value);
    // 21.5 becomes 21,5, which needs no quotes because the separator is then ';'. A value that
    // appended nothing leaves an empty range.
    if (options.semicolons) std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), '.', ',');
}

}  // namespace

std::string CsvHeader(const CsvOptions &options) {
    const std::string next(1, Separator(options));
    // The column order here must match the order in which AppendCsvLine writes its fields.
    return "time" + next + "segment" + next + (options.fahrenheit ? "temperature_f" : "temperature_c") + next +
           "humidity_rh" + next + "temperature_alarm" + next + "humidity_alarm\r\n";
}

// Appends to `out` without clearing it, so CsvText can put the source's name in front of the line.
void AppendCsvLine(std::string &out, int64_t time, std::size_t segment, const LoggerSample &sample,
                   const CsvOptions &options) {
    const char separator = Separator(options);
    out += IsoTime(time, options.utc);
    out += separator;
    out += std::to_string(segment);
    out += separator;
    // Validity is tested on the Celsius value, before any conversion, because the absolute zero
    // bound is in Celsius. The separator follows either way, so a missing reading does not shift
    // later columns.
    if (IsValidTemperature(sample.temperatureC))
        AppendNumber(out, options.fahrenheit ? CelsiusToFahrenheit(sample.temperatureC) : sample.temperatureC, options);
    out += separator;
    if (IsValidHumidity(sample.humidity)) AppendNumber(out, sample.humidity, options);
    out += separator;
    out += (sample.flags & kTemperatureAlarmFlag) ? '1' : '0';
    out += separator;
    out += (sample.flags & kHumidityAlarmFlag) ? "1\r\n" : "0\r\n";
}

std::string CsvText(const DataFileContent &content, const CsvOptions &options) {
    // The empty name is never written, since a single source gets no name column.
    const CsvSource source{{}, &content};
    return CsvText(std::span(&source, 1), options);
}

std::string CsvText(std::span<const CsvSource> sources, const CsvOptions &options) {
    const bool named = sources.size() > 1;
    std::string out = (named ? "source" + std::string(1, Separator(options)) : std::string()) + CsvHeader(options);
    std::size_t samples = 0;
    for (const CsvSource &source : sources) samples += source.content->samples.size();
    // 64 bytes a line is only an estimate to spare reallocations; longer lines still fit, as the
    // string grows.
    out.reserve(out.size() + samples * 64);
    for (const CsvSource &source : sources) {
        const DataFileContent &content = *source.content;
        // Built once per source with its separator attached, so each line just appends it; with
        // one source it is empty and adds nothing.
        const std::string name = named ? Field(source.name, Separator(options)) + Separator(options) : std::string();
        for (std::size_t s = 0; s < content.segments.size(); ++s) {
            const DataSegment &segment = content.segments[s];
            for (std::size_t k = 0; k < segment.SampleCount(); ++k) {
                out += name;
                // The segment as people count, from 1.
                AppendCsvLine(out, segment.TimeOf(k), s + 1, content.samples[segment.firstSample + k], options);
            }
        }
    }
    return out;
}

bool WriteCsvFile(const std::filesystem::path &path, const DataFileContent &content, const CsvOptions &options) {
    std::error_code error;
    return WriteCsvFile(path, content, options, error);
}

bool WriteCsvFile(const std::filesystem::path &path, const DataFileContent &content, const CsvOptions &options,
                  std::error_code &error, const std::vector<std::filesystem::path> &inputs) {
    const CsvSource source{{}, &content};
    return WriteCsvFile(path, std::span(&source, 1), options, error, inputs);
}

bool WriteCsvFile(const std::filesystem::path &path, std::span<const CsvSource> sources, const CsvOptions &options,
                  std::error_code &error, const std::vector<std::filesystem::path> &inputs) {
    const std::string text = CsvText(sources, options);
    // The span borrows the bytes of `text`, which therefore has to live until the write returns.
    return WriteFileAtomically(path, {reinterpret_cast<const uint8_t *>(text.data()), text.size()}, error, inputs);
}
