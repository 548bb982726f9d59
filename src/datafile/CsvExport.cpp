// SPDX-License-Identifier: MIT
#include "datafile/CsvExport.h"

#include <cstdint>

#include "datafile/CsvNumber.h"
#include "datafile/IsoTime.h"
#include "datafile/LoggerSample.h"
#include "datafile/TemperatureScale.h"
#include "files/AtomicFile.h"

std::string CsvHeader(const CsvOptions &options) {
    return options.fahrenheit ? "time,segment,temperature_f,humidity_rh,temperature_alarm,humidity_alarm\r\n"
                              : "time,segment,temperature_c,humidity_rh,temperature_alarm,humidity_alarm\r\n";
}

void AppendCsvLine(std::string &out, int64_t time, std::size_t segment, const LoggerSample &sample,
                   const CsvOptions &options) {
    out += IsoTime(time, options.utc);
    out += ',';
    out += std::to_string(segment);
    out += ',';
    if (IsValidTemperature(sample.temperatureC))
        AppendCsvNumber(out, options.fahrenheit ? CelsiusToFahrenheit(sample.temperatureC) : sample.temperatureC);
    out += ',';
    if (IsValidHumidity(sample.humidity)) AppendCsvNumber(out, sample.humidity);
    out += (sample.flags & kTemperatureAlarmFlag) ? ",1" : ",0";
    out += (sample.flags & kHumidityAlarmFlag) ? ",1\r\n" : ",0\r\n";
}

std::string CsvText(const DataFileContent &content, const CsvOptions &options) {
    std::string out = CsvHeader(options);
    out.reserve(out.size() + content.samples.size() * 64);
    for (std::size_t s = 0; s < content.segments.size(); ++s) {
        const DataSegment &segment = content.segments[s];
        for (std::size_t k = 0; k < segment.SampleCount(); ++k)
            AppendCsvLine(out, segment.TimeOf(k), s + 1, content.samples[segment.firstSample + k], options);
    }
    return out;
}

bool WriteCsvFile(const std::filesystem::path &path, const DataFileContent &content, const CsvOptions &options) {
    std::error_code error;
    return WriteCsvFile(path, content, options, error);
}

bool WriteCsvFile(const std::filesystem::path &path, const DataFileContent &content, const CsvOptions &options,
                  std::error_code &error, const std::vector<std::filesystem::path> &inputs) {
    const std::string text = CsvText(content, options);
    return WriteFileAtomically(path, {reinterpret_cast<const uint8_t *>(text.data()), text.size()}, error, inputs);
}
