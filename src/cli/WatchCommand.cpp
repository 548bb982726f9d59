// SPDX-License-Identifier: MIT
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ConfigView.h"
#include "cli/ExitCode.h"
#include "cli/Interrupt.h"
#include "cli/Output.h"
#include "cli/Readings.h"
#include "cli/UnitText.h"
#include "datafile/CsvNumber.h"
#include "datafile/IsoTime.h"
#include "device/LoggerReads.h"
#include "device/SupportedModel.h"
#include "logger/ReadingFormat.h"
#include "platform/Clock.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sleeps until `until` in short slices, so Ctrl+C ends the wait at once.
void WaitUntil(Clock::time_point until) {
    // Prints a line of readings per period until the count is reached or the user interrupts.
    // RunWatch keeps the pace and asks a Watcher for one tick at a time; the Watcher holds what
    // must last between ticks, such as the logger's presence, its settings and the battery gauge.
    // A tick passes from the session through the attachment check and first contact to the
    // reading, and can stop at each of these without ending the watch. The option texts are
    // checked in parsing by the same functions that later convert them.
    while (!Interrupted() && Clock::now() < until)
        std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds{50}));
}

std::optional<double> PositiveNumber(const std::string &text) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception &) {
        // std::stod throws when the text starts with no number or the number is out of range for a
        // double.
        return std::nullopt;
    }
    // std::stod stops at the first character it cannot use, so "5s" gives 5 with one character
    // used and is refused here. It also accepts "inf" and "nan", which the finite test refuses.
    if (used != text.size() || !std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

class Watcher {
public:
    explicit Watcher(bool csv) : m_csv(csv) { m_logger.WaitForLibrary(); }

    // One reading under its own claim of the logger, as the main window's tick; a tick that finds
    // the logger busy or gone prints nothing about readings.
    void RunTick() {
        // With no waiting time, a session held elsewhere costs this tick and does not delay the
        // schedule.
        const LoggerSessionGuard session(std::chrono::milliseconds{0});
        if (!session.Held()) return;
        Device &device = m_logger.device();
        if (device.LoggerIsAttached() == 0) {
            // The flag limits the message to one per unplugging, however many ticks pass until the
            // logger returns.
            if (!m_unplugged) PrintErr(QStringLiteral("logger unplugged; waiting for it to come back\n"));
            m_unplugged = true;
            // Forces the settings and model to be read again, since a different logger may be
            // plugged in next.
            m_contact = false;
            return;
        }
        if (m_unplugged) PrintErr(QStringLiteral("logger back\n"));
        m_unplugged = false;
        // A failed contact leaves the flag false, so the next tick tries again.
        if (!m_contact) m_contact = FirstContact(device);
        if (!m_contact) return;
        const std::optional<Reading> reading = ReadCurrent(device, m_batteryReference, m_gauge);
        if (!reading) return;
        Print(reading->celsius, reading->humidity);
        // Counted after printing, so ticks without a reading do not use up --count.
        ++m_lines;
    }

    long Lines() const { return m_lines; }

private:
    bool FirstContact(Device &device) {
        if (ReadLoggerConfig(device, m_config) != ReadOutcome::Read) return false;
        if (!IsSupportedModel(m_config)) {
            PrintErr(QStringLiteral("the attached logger is a %1, not a QM471\n").arg(ModelText(m_config)));
            return false;
        }
        // The header waits for a supported logger, and the flag outlives unplugging, so a
        // reconnect does not put a second header among the rows.
        if (m_csv && !m_headerDone) PrintOut(QStringLiteral("time,temperature_c,humidity_rh,battery_percent\r\n"));
        m_headerDone = true;
        return true;
    }

    void Print(float celsius, float humidity) {
        const int64_t now = CurrentTime();
        if (m_csv) {
            std::string line = IsoTime(now, false) + ",";
            // The CSV keeps Celsius, as its column name says; the text form below follows the
            // logger's own unit.
            AppendCsvNumber(line, celsius);
            line += ',';
            AppendCsvNumber(line, humidity);
            line += ',' + std::to_string(m_gauge) + "\r\n";
            PrintOut(QString::fromStdString(line));
            return;
        }
        // The padding sets a least width: "21.3 °C" has 7 characters and gets one space, while
        // longer text is kept whole.
        PrintOut(QStringLiteral("%1  %2  %3  battery %4\n")
                     .arg(QString::fromStdString(IsoTime(now, false)),
                          TemperatureText(celsius, m_config.temperatureUnit).rightJustified(8),
                          HumidityText(humidity).rightJustified(9),
                          WithUnit(QString::number(m_gauge), QStringLiteral("%"))));
    }

    bool m_csv;
    CliLogger m_logger;
    LoggerConfigRecord m_config{};
    bool m_contact = false;
    bool m_unplugged = false;
    bool m_headerDone = false;
    // Kept with the gauge across ticks, so each reading continues from the last one, even after a
    // reconnect.
    float m_batteryReference = kBatteryFullReference;
    int m_gauge = 0;
    long m_lines = 0;
};

int RunWatch(double every, long count, bool csv) {
    // Comes before the Watcher is built, so an interrupt while its constructor waits for the
    // library is already caught.
    CatchInterrupt();
    Watcher watcher(csv);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(every));
    Clock::time_point next = Clock::now();
    while (!Interrupted() && (count == 0 || watcher.Lines() < count)) {
        watcher.RunTick();
        // Leaves right after the last line instead of sleeping through one more period.
        if (count != 0 && watcher.Lines() >= count) break;
        // Added to the schedule and not to the current time, so the length of a tick does not
        // build up as drift: with a period of 1 s, ticks of 0.3 s start at 0, 1 and 2 s. After an
        // overlong tick, the overdue ones follow without a pause until the schedule is caught up.
        next += period;
        WaitUntil(next);
    }
    return kExitSuccess;
}

std::optional<double> Period(const std::string &text) {
    const std::optional<double> value = PositiveNumber(text);
    if (!value || *value < 0.1 || *value > 86400) return std::nullopt;
    return value;
}

std::optional<long> LineCount(const std::string &text) {
    const std::optional<double> value = PositiveNumber(text);
    // "1e3" passes as 1000 and "2.5" is refused. The upper limit keeps the cast within range even
    // where long has 32 bits.
    if (!value || *value != std::floor(*value) || *value > 1e9) return std::nullopt;
    return static_cast<long>(*value);
}

struct WatchOptions {
    std::string every = "1";
    std::string count;  // empty: until interrupted
    bool csv = false;
};

}  // namespace

void DefineWatchCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *command = program.add_subcommand("watch", "one line of readings per period until Ctrl+C or N lines");
    command->footer(R"(Each line holds the local time, temperature, humidity and battery. Unplugging the logger
prints a line on stderr and the watch waits for it to come back.)");
    const auto options = std::make_shared<WatchOptions>();
    command->add_option("--every", options->every, "the period, 0.1 to 86400 (default 1)")
        ->type_name("SECONDS")
        ->check(ValueCheck([](const std::string &text) { return Period(text).has_value(); },
                           "takes seconds from 0.1 to 86400"));
    command->add_option("--count", options->count, "stop after N lines (default: until Ctrl+C)")
        ->type_name("N")
        ->check(ValueCheck([](const std::string &text) { return LineCount(text).has_value(); },
                           "takes a whole number of lines, 1 or more"));
    command->add_flag("--csv", options->csv, R"(time,temperature_c,humidity_rh,battery_percent with ISO 8601 times and
numbers with a point, whatever the locale)");
    RunWhenChosen(command, chosen, CommandRun([options] {
                      // Dereferencing relies on the checks attached to the options. The unchecked
                      // defaults fit too: "1" is a valid period, and an empty count becomes 0,
                      // which means no limit.
                      const long count = options->count.empty() ? 0 : *LineCount(options->count);
                      return RunWatch(*Period(options->every), count, options->csv);
                  }));
}
