// SPDX-License-Identifier: MIT
#include "datafile/CsvExport.h"

#include <cstdint>

#include "datafile/CsvNumber.h"
#include "datafile/IsoTime.h"
#include "datafile/LoggerSample.h"
#include "datafile/TemperatureScale.h"
#include "files/AtomicFile.h"

// Formats decoded samples as CSV text and writes it out in one piece. CsvText goes segment by
// segment, finding each one's samples in the shared array through its first index. The writing
// functions build the complete text before WriteFileAtomically is called.
std::string CsvText(const DataFileContent &content, const CsvOptions &options) {
    std::string out = options.fahrenheit
                          ? "time,segment,temperature_f,humidity_rh,temperature_alarm,humidity_alarm\r\n"
                          : "time,segment,temperature_c,humidity_rh,temperature_alarm,humidity_alarm\r\n";
    // An estimate of 64 bytes a line that saves regrowth; longer text still fits, as the string
    // can grow.
    out.reserve(out.size() + content.samples.size() * 64);
    for (std::size_t s = 0; s < content.segments.size(); ++s) {
        const DataSegment &segment = content.segments[s];
        const std::string segmentField = ',' + std::to_string(s + 1) + ',';  // as people count, from 1
        for (std::size_t k = 0; k < segment.SampleCount(); ++k) {
            const LoggerSample &sample = content.samples[segment.firstSample + k];
            out += IsoTime(segment.TimeOf(k), options.utc);
            out += segmentField;
            // An invalid reading adds nothing between its commas, so the later columns keep their
            // places. Validity is tested on the stored Celsius value, before conversion.
            if (IsValidTemperature(sample.temperatureC))
                AppendCsvNumber(out,
                                options.fahrenheit ? CelsiusToFahrenheit(sample.temperatureC) : sample.temperatureC);
            out += ',';
            if (IsValidHumidity(sample.humidity)) AppendCsvNumber(out, sample.humidity);
            out += (sample.flags & kTemperatureAlarmFlag) ? ",1" : ",0";
            out += (sample.flags & kHumidityAlarmFlag) ? ",1\r\n" : ",0\r\n";
        }
    }
    return out;
}

bool WriteCsvFile(const std::filesystem::path &path, const DataFileContent &content, const CsvOptions &options) {
    std::error_code error;
    // Resolves to the overload below, with `inputs` empty by default; the reason for a failure is
    // dropped.
    return WriteCsvFile(path, content, options, error);
}

bool WriteCsvFile(const std::filesystem::path &path, const DataFileContent &content, const CsvOptions &options,
                  std::error_code &error, const std::vector<std::filesystem::path> &inputs) {
    const std::string text = CsvText(content, options);
    return WriteFileAtomically(path, {reinterpret_cast<const uint8_t *>(text.data()), text.size()}, error, inputs);
}
