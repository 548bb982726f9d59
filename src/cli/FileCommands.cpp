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
#include "cli/Output.h"
#include "datafile/CsvExport.h"
#include "datafile/DataFileReader.h"
#include "datafile/IsoTime.h"
#include "datafile/Statistics.h"

namespace {

// The file's samples, or the exit status with its line printed. A damaged file still gives the
// segments before the damage, with a warning.
int Read(const std::string &path, DataFileContent &content) {
    content = ReadDataFileAt(path);
    if (!content.Usable()) return Fail(kExitFailed, path + ": " + ReadProblemText(content));
    if (content.problem != ReadProblem::kNone)
        PrintErr(QStringLiteral("warning: %1: %2\n").arg(QString::fromStdString(path),
                                                          QString::fromStdString(ReadProblemText(content))));
    return kExitSuccess;
}

QString Time(int64_t seconds) { return QString::fromStdString(IsoTime(seconds, false)); }
QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

QJsonObject ValueJson(const ValueSummary &value) {
    if (value.count == 0) return {{QStringLiteral("count"), 0}};
    return {{QStringLiteral("count"), static_cast<qint64>(value.count)},
            {QStringLiteral("minimum"), value.minimum},
            {QStringLiteral("minimum-time"), Time(value.minimumTime)},
            {QStringLiteral("maximum"), value.maximum},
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

QString ValueLine(const ValueSummary &value, const QString &unit) {
    if (value.count == 0) return QStringLiteral("no values");
    return QStringLiteral("min %1%5 (%2), max %3%5 (%4), mean %6%5, sd %7")
        .arg(Number(value.minimum, 1), Time(value.minimumTime), Number(value.maximum, 1), Time(value.maximumTime),
             unit, Number(value.mean, 2), Number(value.standardDeviation, 2));
}

QString LimitLine(const LimitSummary &limits) {
    return QStringLiteral("%1 samples above (%2 s), %3 below (%4 s)")
        .arg(limits.aboveCount)
        .arg(limits.aboveSeconds)
        .arg(limits.belowCount)
        .arg(limits.belowSeconds);
}

struct ExportOptions {
    std::string file;
    std::string csv;
    CsvOptions csvOptions;
};

int RunExport(const ExportOptions &options) {
    DataFileContent content;
    if (const int failed = Read(options.file, content)) return failed;
    if (!WriteCsvFile(options.csv, content, options.csvOptions))
        return Fail(kExitFailed, "could not write " + options.csv);
    std::printf("saved %s: %zu records\n", options.csv.c_str(), content.samples.size());
    return kExitSuccess;
}

int RunSummary(const std::string &file, bool json) {
    DataFileContent content;
    if (const int failed = Read(file, content)) return failed;
    const Statistics stats = FileStatistics(content);
    if (json) {
        QJsonObject object{{QStringLiteral("segments"), static_cast<qint64>(content.segments.size())},
                           {QStringLiteral("records"), static_cast<qint64>(stats.sampleCount)},
                           {QStringLiteral("first"), Time(stats.firstTime)},
                           {QStringLiteral("last"), Time(stats.lastTime)},
                           {QStringLiteral("temperature-c"), ValueJson(stats.temperatureC)},
                           {QStringLiteral("humidity-rh"), ValueJson(stats.humidity)},
                           {QStringLiteral("temperature-limits"), LimitJson(stats.temperatureLimits)},
                           {QStringLiteral("humidity-limits"), LimitJson(stats.humidityLimits)}};
        if (stats.interval) object.insert(QStringLiteral("interval"), *stats.interval);
        if (stats.meanKineticTemperatureC)
            object.insert(QStringLiteral("mean-kinetic-temperature-c"), *stats.meanKineticTemperatureC);
        PrintJson(object);
        return kExitSuccess;
    }
    std::vector<std::pair<QString, QString>> lines = {
        {QStringLiteral("segments"), QString::number(content.segments.size())},
        {QStringLiteral("records"), QString::number(stats.sampleCount)},
        {QStringLiteral("from"), Time(stats.firstTime)},
        {QStringLiteral("to"), Time(stats.lastTime)},
        {QStringLiteral("interval"), stats.interval ? QString::number(*stats.interval) + QStringLiteral(" s")
                                                    : QStringLiteral("varies")},
        {QStringLiteral("temperature"), ValueLine(stats.temperatureC, QStringLiteral("\u00B0C"))},
        {QStringLiteral("humidity"), ValueLine(stats.humidity, QStringLiteral(" %RH"))},
        {QStringLiteral("MKT"), stats.meanKineticTemperatureC
                                    ? Number(*stats.meanKineticTemperatureC, 2) + QStringLiteral("\u00B0C")
                                    : QStringLiteral("none")},
        {QStringLiteral("temperature limits"), LimitLine(stats.temperatureLimits)},
        {QStringLiteral("humidity limits"), LimitLine(stats.humidityLimits)},
    };
    PrintOut(AlignedLines(lines));
    return kExitSuccess;
}

}  // namespace

void DefineExportCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *command = program.add_subcommand("export", "a data file's records as CSV");
    command->footer(R"(Writes a data file's records as CSV: time, segment, temperature, humidity and the two alarm
flags, as the chart program exports them.)");
    const auto options = std::make_shared<ExportOptions>();
    command->add_option("FILE.dat", options->file)->required();
    command->add_option("--csv", options->csv, "the CSV file")
        ->type_name("OUT.csv")
        ->required()
        ->check(FileNameCheck());
    command->add_flag("--fahrenheit", options->csvOptions.fahrenheit, "temperatures in degrees Fahrenheit");
    command->add_flag("--utc", options->csvOptions.utc, "times in UTC instead of local time with its offset");
    RunWhenChosen(command, chosen, CommandRun([options] { return RunExport(*options); }));
}

void DefineSummaryCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *command = program.add_subcommand("summary", "a data file's statistics");
    command->footer(R"(As the chart program reports them: segments, records, first and last time, interval, minimum,
maximum, mean and deviation of temperature and humidity, mean kinetic temperature, and the
samples outside the alarm limits.)");
    const auto file = std::make_shared<std::string>();
    const auto json = std::make_shared<bool>(false);
    command->add_option("FILE.dat", *file)->required();
    command->add_flag("--json", *json, "one JSON object");
    RunWhenChosen(command, chosen, CommandRun([file, json] { return RunSummary(*file, *json); }));
}
