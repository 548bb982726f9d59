// SPDX-License-Identifier: MIT
// export and summary: the chart program's reader, statistics and CSV over a data file.
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <memory>

#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ConfigView.h"
#include "cli/ExitCode.h"
#include "cli/JsonNumber.h"
#include "cli/Output.h"
#include "cli/UnitText.h"
#include "datafile/CsvExport.h"
#include "datafile/DataFileReader.h"
#include "datafile/IsoTime.h"
#include "datafile/LoggerSample.h"
#include "datafile/Statistics.h"
#include "device/TemperatureUnit.h"
#include "files/WriteTarget.h"

namespace {

// The file's samples, or the exit status with its line printed. A damaged file still gives the
// segments before the damage, with a warning.
int Read(const std::string &path, DataFileContent &content) {
    content = ReadDataFileAt(path);
    if (!content.Usable()) return Fail(kExitFailed, path + ": " + ReadProblemText(content));
    // Damage that leaves usable segments is a warning only: the status stays kExitSuccess, which
    // is 0, so the callers' `if (failed)` test lets them go on with what was read.
    if (content.problem != ReadProblem::kNone)
        PrintErr(QStringLiteral("warning: %1: %2\n").arg(QString::fromStdString(path),
                                                          QString::fromStdString(ReadProblemText(content))));
    return kExitSuccess;
}

QString Time(int64_t seconds) { return QString::fromStdString(IsoTime(seconds, false)); }
// Fixed notation with exactly `decimals` places. QString::number ignores the locale, so the mark
// is a point everywhere: 21.456 with one decimal gives "21.5".
QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

// The limits each segment's samples were counted against: the first segment's when every segment
// has the same, else nothing.
std::optional<SegmentHeader> CommonLimits(const DataFileContent &content) {
    // front() needs at least one segment. RunSummary takes the same front() just before it calls
    // this, so both rest on Read having succeeded.
    const SegmentHeader &first = content.segments.front().header;
    for (const DataSegment &segment : content.segments) {
        const SegmentHeader &header = segment.header;
        // The comparison is exact, and one differing limit out of the four is enough to give
        // nothing: segments that share their temperature limits but not their humidity limits have
        // no common limits at all.
        if (header.highTemperatureLimitC != first.highTemperatureLimitC ||
            header.lowTemperatureLimitC != first.lowTemperatureLimitC ||
            header.highHumidityLimit != first.highHumidityLimit || header.lowHumidityLimit != first.lowHumidityLimit)
            return std::nullopt;
    }
    // Only the four limits are known to be common. The other fields of this copy, such as the
    // description and the unit, are the first segment's alone.
    return first;
}

// The description the download wrote into its segments, up to its first zero unit, trimmed.
QString Description(const SegmentHeader &header) {
    QString text;
    // The description is a fixed run of UTF-16 units. Text that fills it completely has no zero
    // unit, and the loop then simply ends with the last one.
    for (const uint16_t unit : header.description) {
        if (unit == 0) break;
        text += QChar(unit);
    }
    return text.trimmed();
}

// Samples the logger itself marked with an alarm. These counts come from the stored flags, not
// from comparing values with the limits, so they are reported apart from the LimitSummary counts
// and may differ from them.
struct AlarmFlagCounts {
    std::size_t temperature = 0;
    std::size_t humidity = 0;
};

AlarmFlagCounts CountAlarmFlags(const DataFileContent &content) {
    AlarmFlagCounts counts;
    for (const LoggerSample &sample : content.samples) {
        // Two separate tests, not an either-or: a sample with both flags counts once in each
        // total, so adding the totals does not give the number of flagged samples.
        if (sample.flags & kTemperatureAlarmFlag) ++counts.temperature;
        if (sample.flags & kHumidityAlarmFlag) ++counts.humidity;
    }
    return counts;
}

QJsonObject ValueJson(const ValueSummary &value) {
    // With no values there is no minimum, mean or time to report, so the object holds the count
    // alone. A script has to look at "count" before it reads the other keys.
    if (value.count == 0) return {{QStringLiteral("count"), 0}};
    // QJsonValue has no constructor for unsigned types, so passing a std::size_t would be
    // ambiguous between its numeric ones. The counts are therefore cast to qint64, here and in the
    // other JSON objects.
    return {{QStringLiteral("count"), static_cast<qint64>(value.count)},
            {QStringLiteral("minimum"), JsonNumber(value.minimum)},
            {QStringLiteral("minimum-time"), Time(value.minimumTime)},
            {QStringLiteral("maximum"), JsonNumber(value.maximum)},
            {QStringLiteral("maximum-time"), Time(value.maximumTime)},
            {QStringLiteral("mean"), value.mean},
            {QStringLiteral("standard-deviation"), value.standardDeviation}};
}

QJsonObject LimitJson(const LimitSummary &limits) {
    return {{QStringLiteral("above-count"), static_cast<qint64>(limits.aboveCount)},
            {QStringLiteral("above-seconds"), static_cast<qint64>(limits.aboveSeconds)},
            {QStringLiteral("below-count"), static_cast<qint64>(limits.belowCount)},
            {QStringLiteral("below-seconds"), static_cast<qint64>(limits.belowSeconds)}};
}

// Gives null instead of leaving the limits out, so a script can tell that the segments' limits
// differ. The above and below counts are still given then, each segment's samples having been
// counted against its own limits.
QJsonValue LimitsJson(const std::optional<SegmentHeader> &limits) {
    if (!limits) return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("high-temp-c"), JsonNumber(limits->highTemperatureLimitC)},
                       {QStringLiteral("low-temp-c"), JsonNumber(limits->lowTemperatureLimitC)},
                       {QStringLiteral("high-rh"), limits->highHumidityLimit},
                       {QStringLiteral("low-rh"), limits->lowHumidityLimit}};
}

QString ValueLine(const ValueSummary &value, const QString &unit) {
    if (value.count == 0) return QStringLiteral("no values");
    // The extremes are shown with one decimal, the mean and deviation with two. All six texts go
    // in through a single arg call, which replaces the markers in one pass, so a percent sign
    // inside a value is not taken for a marker.
    return QStringLiteral("min %1 (%2), max %3 (%4), mean %5, sd %6")
        .arg(WithUnit(Number(value.minimum, 1), unit), Time(value.minimumTime),
             WithUnit(Number(value.maximum, 1), unit), Time(value.maximumTime), WithUnit(Number(value.mean, 2), unit),
             WithUnit(Number(value.standardDeviation, 2), unit));
}

// "10.0 °C to 30.0 °C: 3 samples above (900 s), 0 below (0 s)"
QString LimitLine(const std::optional<QString> &low, const std::optional<QString> &high, const LimitSummary &limits) {
    // Only `low` is tested before both are dereferenced, so a caller must give both limits or
    // neither. RunSummary does, as it derives the two from the same optional. Without them a line
    // reads "each segment's own: 5 samples above (450 s), 0 below (0 s)".
    const QString counted = low ? QStringLiteral("%1 to %2").arg(*low, *high) : QStringLiteral("each segment's own");
    return QStringLiteral("%1: %2 samples above (%3), %4 below (%5)")
        .arg(counted)
        .arg(limits.aboveCount)
        .arg(WithUnit(QString::number(limits.aboveSeconds), QStringLiteral("s")))
        .arg(limits.belowCount)
        .arg(WithUnit(QString::number(limits.belowSeconds), QStringLiteral("s")));
}

struct ExportOptions {
    std::string file;
    std::string csv;
    CsvOptions csvOptions;
    bool force = false;
};

int RunExport(const ExportOptions &options) {
    // Comes first and does not look at --force: replacing the output is what --force allows, and
    // here that output would be the very data file being exported.
    if (SameWriteTarget(options.csv, options.file))
        return Fail(kExitFailed, "--csv names the data file itself; nothing written");
    // Also settled before the data file is read, so a refusal costs no reading and prints no
    // warning about damage.
    if (!options.force && PathTaken(options.csv)) return RefuseToReplace(options.csv);
    DataFileContent content;
    if (const int failed = Read(options.file, content)) return failed;
    std::error_code error;
    if (!WriteCsvFile(options.csv, content, options.csvOptions, error, {options.file}))
        return CouldNotWrite(options.csv, error);
    // Counts the samples that were read, so for a damaged file it is the number before the damage,
    // not what the file once held.
    std::printf("saved %s: %zu records\n", options.csv.c_str(), content.samples.size());
    return kExitSuccess;
}

// Computes everything once from the content, then prints it either as JSON or as aligned text. A
// figure added to one form has to be added to the other by hand.
int RunSummary(const std::string &file, bool json) {
    DataFileContent content;
    if (const int failed = Read(file, content)) return failed;
    const Statistics stats = FileStatistics(content);
    const SegmentHeader &first = content.segments.front().header;
    const std::optional<SegmentHeader> limits = CommonLimits(content);
    const AlarmFlagCounts flagged = CountAlarmFlags(content);
    // The unit the logger displayed, taken from the first segment. It is reported as information
    // only: the temperatures below are in Celsius whatever it says.
    const QString loggerUnit = IsFahrenheit(first.temperatureUnit) ? QStringLiteral("f") : QStringLiteral("c");
    if (json) {
        QJsonObject object{{QStringLiteral("segments"), static_cast<qint64>(content.segments.size())},
                           {QStringLiteral("records"), static_cast<qint64>(stats.sampleCount)},
                           {QStringLiteral("first"), Time(stats.firstTime)},
                           {QStringLiteral("last"), Time(stats.lastTime)},
                           {QStringLiteral("description"), Description(first)},
                           {QStringLiteral("logger-unit"), loggerUnit},
                           {QStringLiteral("limits"), LimitsJson(limits)},
                           {QStringLiteral("alarm-flags"),
                            QJsonObject{{QStringLiteral("temperature"), static_cast<qint64>(flagged.temperature)},
                                        {QStringLiteral("humidity"), static_cast<qint64>(flagged.humidity)}}},
                           {QStringLiteral("temperature-c"), ValueJson(stats.temperatureC)},
                           {QStringLiteral("humidity-rh"), ValueJson(stats.humidity)},
                           {QStringLiteral("temperature-limits"), LimitJson(stats.temperatureLimits)},
                           {QStringLiteral("humidity-limits"), LimitJson(stats.humidityLimits)}};
        // Left out of the object when the file has no single interval, where the text form prints
        // "varies". The mean kinetic temperature is treated the same way, with "none" as its text.
        // This differs from "limits", which stays present as null.
        if (stats.interval) object.insert(QStringLiteral("interval"), *stats.interval);
        if (stats.meanKineticTemperatureC)
            object.insert(QStringLiteral("mean-kinetic-temperature-c"), *stats.meanKineticTemperatureC);
        PrintJson(object);
        return kExitSuccess;
    }
    const QString celsius = DegreesUnit(false);
    // Wraps the text in an optional so that `limits ? degrees(...) : std::nullopt` has one common
    // type, the one LimitLine takes. The next helper does so for the same reason.
    const auto degrees = [&](float value) { return std::optional(WithUnit(Number(value, 1), celsius)); };
    const auto percent = [](int32_t value) { return std::optional(WithUnit(QString::number(value), HumidityUnit())); };
    // A vector of pairs, not a map, because the order here is the order the lines are printed in.
    const std::vector<std::pair<QString, QString>> lines = {
        {QStringLiteral("segments"), QString::number(content.segments.size())},
        {QStringLiteral("records"), QString::number(stats.sampleCount)},
        {QStringLiteral("from"), Time(stats.firstTime)},
        {QStringLiteral("to"), Time(stats.lastTime)},
        {QStringLiteral("interval"),
         stats.interval ? WithUnit(QString::number(*stats.interval), QStringLiteral("s")) : QStringLiteral("varies")},
        {QStringLiteral("description"), Description(first)},
        {QStringLiteral("logger unit"), DegreesUnit(loggerUnit == QLatin1String("f"))},
        {QStringLiteral("temperature"), ValueLine(stats.temperatureC, celsius)},
        {QStringLiteral("humidity"), ValueLine(stats.humidity, HumidityUnit())},
        {QStringLiteral("MKT"), stats.meanKineticTemperatureC
                                    ? WithUnit(Number(*stats.meanKineticTemperatureC, 2), celsius)
                                    : QStringLiteral("none")},
        {QStringLiteral("temperature limits"),
         LimitLine(limits ? degrees(limits->lowTemperatureLimitC) : std::nullopt,
                   limits ? degrees(limits->highTemperatureLimitC) : std::nullopt, stats.temperatureLimits)},
        {QStringLiteral("humidity limits"),
         LimitLine(limits ? percent(limits->lowHumidityLimit) : std::nullopt,
                   limits ? percent(limits->highHumidityLimit) : std::nullopt, stats.humidityLimits)},
        {QStringLiteral("alarm flags"),
         QStringLiteral("%1 samples with the logger's temperature alarm, %2 with its humidity alarm")
             .arg(flagged.temperature)
             .arg(flagged.humidity)},
    };
    PrintOut(AlignedLines(lines));
    return kExitSuccess;
}

}  // namespace

void DefineExportCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *command = program.add_subcommand("export", "a data file's records as CSV");
    command->footer(R"(Writes a data file's records as CSV: time, segment, temperature, humidity and the two alarm
flags, as the chart program exports them.)");
    // The parser keeps references to these fields and fills them in while parsing, after this
    // function has returned. The options are therefore on the heap, and the lambda's copy of the
    // pointer keeps them alive until the command runs.
    const auto options = std::make_shared<ExportOptions>();
    command->add_option("FILE.dat", options->file)->required();
    command->add_option("--csv", options->csv, "the CSV file")
        ->type_name("OUT.csv")
        ->required()
        ->check(FileNameCheck());
    command->add_flag("--fahrenheit", options->csvOptions.fahrenheit, "temperatures in degrees Fahrenheit");
    command->add_flag("--utc", options->csvOptions.utc, "times in UTC instead of local time with its offset");
    // Lifts only the refusal to replace an existing file. RunExport still refuses when the CSV
    // path is the data file itself.
    command->add_flag("--force", options->force, "replace the CSV file if it exists (never replaced otherwise)");
    // The lambda reads the options when it is called, not here, where they still hold their
    // defaults.
    RunWhenChosen(command, chosen, CommandRun([options] { return RunExport(*options); }));
}

void DefineSummaryCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *command = program.add_subcommand("summary", "a data file's statistics");
    // HelpText has its own text for this command, so a change to the options or to what is
    // reported belongs in both places.
    command->footer(R"(As the chart program reports them: segments, records, first and last time, interval, minimum,
maximum, mean and deviation of temperature and humidity, mean kinetic temperature, the samples
outside the alarm limits and the limits they were counted against, and the samples the logger
flagged with its alarms; also the file's description and the unit the logger showed.)");
    // Two shared values in place of a struct, bound by reference below and captured by copy in the
    // lambda, which keeps both alive until the summary runs.
    const auto file = std::make_shared<std::string>();
    const auto json = std::make_shared<bool>(false);
    command->add_option("FILE.dat", *file)->required();
    command->add_flag("--json", *json, "one JSON object");
    RunWhenChosen(command, chosen, CommandRun([file, json] { return RunSummary(*file, *json); }));
}
