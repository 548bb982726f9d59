// SPDX-License-Identifier: MIT
// The samples of a data file, or of several, as CSV (RFC 4180, UTF-8): the same bytes whatever the
// user's locale, in either of two forms: fields between commas with a decimal point, or between
// semicolons with a decimal comma, as a spreadsheet set to French reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "datafile/DataFileReader.h"
#include "datafile/LoggerSample.h"

struct CsvOptions {
    bool fahrenheit = false;  // temperature_f instead of temperature_c
    bool utc = false;         // times in UTC ("Z") instead of local time with its offset
    bool semicolons = false;  // ';' between fields and ',' in numbers instead of ',' and '.'
};

// One of the files or histories written, named in the column `source`.
struct CsvSource {
    std::string name;  // UTF-8
    const DataFileContent *content;
};

// A header line, then one line per sample: time, segment (from 1), temperature, humidity and the
// two alarm flags as 0/1; the header names the units. Each number is the shortest text that reads
// back as the same 32-bit float; a value that is no valid reading (LoggerSample.h) is an empty
// field. Lines end in CR LF.
std::string CsvText(const DataFileContent &content, const CsvOptions &options);
// Several sources one after another, each line starting with its source's name (quoted where the
// name holds a separator, a quote or a line break). With one source there is no such column, so a
// single file's CSV stays as it always was.
std::string CsvText(std::span<const CsvSource> sources, const CsvOptions &options);

// The same text a line at a time, for content read in parts: the header line, and one sample's
// line with its segment counted from 1.
std::string CsvHeader(const CsvOptions &options);
void AppendCsvLine(std::string &out, int64_t time, std::size_t segment, const LoggerSample &sample,
                   const CsvOptions &options);

// Writes the CSV to `path` all at once; false, and no partial file, when it cannot.
bool WriteCsvFile(const std::filesystem::path &path, const DataFileContent &content, const CsvOptions &options);
// The same; on failure `error` says why. `inputs` are the files the samples come from: the CSV
// never replaces one of them (AtomicFile.h).
bool WriteCsvFile(const std::filesystem::path &path, const DataFileContent &content, const CsvOptions &options,
                  std::error_code &error, const std::vector<std::filesystem::path> &inputs = {});
bool WriteCsvFile(const std::filesystem::path &path, std::span<const CsvSource> sources, const CsvOptions &options,
                  std::error_code &error, const std::vector<std::filesystem::path> &inputs = {});
