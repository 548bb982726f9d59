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
#include "cli/WatchAlerts.h"
#include "datafile/CsvNumber.h"
#include "datafile/IsoTime.h"
#include "device/LoggerReads.h"
#include "device/SupportedModel.h"
#include "logger/ReadingFormat.h"
#include "platform/Clock.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sleeps until `until` in short slices, so Ctrl+C ends the wait at once; `between` runs at each.
template <typename Between>
void WaitUntil(Clock::time_point until, Between between) {
    // The last slice is cut to the time left: with 120 ms to go it sleeps about 50, 50 and 20. A
    // time already past returns at once without calling `between`.
    while (!Interrupted() && Clock::now() < until) {
        between();
        std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds{50}));
    }
}

std::optional<double> PositiveNumber(const std::string &text) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception &) {
        // std::stod throws both for text that starts with no number and for a number out of range;
        // either is a refusal here.
        return std::nullopt;
    }
    // std::stod stops at the first character it cannot use, so "5s" gives 5 with one of two
    // characters used and is refused. It also accepts "inf" and "nan", which the finite test turns
    // away.
    if (used != text.size() || !std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

// Holds what must last from one tick to the next: whether the logger is unplugged, whether the CSV
// header is out, the last known configuration and the number of lines printed. RunWatch calls
// RunTick once per period and reads Lines to know when to stop.
class Watcher {
public:
    Watcher(bool csv, std::optional<WatchAlerts> &alerts) : m_csv(csv), m_alerts(alerts) { m_logger.WaitForLibrary(); }

    // One reading under its own claim of the logger, as the main window's tick; a tick that finds
    // the logger busy or gone prints nothing about readings.
    void RunTick() {
        // With a wait of zero the tick does not queue behind another holder of the logger. It is
        // skipped whole: neither m_unplugged nor the alerts hear of it.
        const LoggerSessionGuard session(std::chrono::milliseconds{0});
        if (!session.Held()) return;
        Device &device = m_logger.device();
        if (device.LoggerIsAttached() == 0) {
            // Printed only on the change from attached to unplugged, so a long absence gives one
            // line and not one per tick.
            if (!m_unplugged) PrintErr(QStringLiteral("logger unplugged; waiting for it to come back\n"));
            m_unplugged = true;
            m_contact = false;
            // Told at every tick of the absence, unlike the message above, since the alert depends
            // on how long it lasts.
            if (m_alerts) m_alerts->Detached(m_known);
            return;
        }
        if (m_unplugged) PrintErr(QStringLiteral("logger back\n"));
        m_unplugged = false;
        // Read at every tick: its limits may have been changed since (the setup window, config set).
        m_contact = Contact(device);
        const std::optional<Reading> reading =
            m_contact ? ReadCurrent(device, m_batteryReference, m_gauge) : std::nullopt;
        // The alerts come before the return for a missing reading, so an attached logger that gave
        // none still ends a detached spell. With a reading, Contact has just filled m_config, so
        // the limits used are those of this tick.
        if (m_alerts) {
            if (reading)
                m_alerts->Reading(m_config, *reading);
            else
                m_alerts->Attached(m_known);
        }
        if (!reading) return;
        Print(reading->celsius, reading->humidity);
        // Counts printed readings, not ticks: with --count 3, ticks that find the logger busy or
        // unplugged do not use up the three.
        ++m_lines;
    }

    long Lines() const { return m_lines; }

private:
    // Returns true only when the configuration was read and the model is supported. RunTick takes
    // a reading only then.
    bool Contact(Device &device) {
        if (ReadLoggerConfig(device, m_config) != ReadOutcome::Read) return false;
        if (!IsSupportedModel(m_config)) {
            PrintErr(QStringLiteral("the attached logger is a %1, not a QM471\n").arg(ModelText(m_config)));
            return false;
        }
        // Set after the model check, so a logger of another model never replaces the configuration
        // that alerts use while no reading is there.
        m_known = m_config;
        // The header waits for the first supported logger to answer and is printed once, so
        // plugging the logger in again does not repeat it in the middle of the data.
        if (m_csv && !m_headerDone) PrintOut(QStringLiteral("time,temperature_c,humidity_rh,battery_percent\r\n"));
        m_headerDone = true;
        return true;
    }

    // The CSV fields must keep the order of the header in Contact. The temperature there is in °C
    // whatever unit the logger is set to, while the text line follows the logger's unit.
    void Print(float celsius, float humidity) {
        const int64_t now = CurrentTime();
        if (m_csv) {
            std::string line = IsoTime(now, false) + ",";
            AppendCsvNumber(line, celsius);
            line += ',';
            AppendCsvNumber(line, humidity);
            line += ',' + std::to_string(m_gauge) + "\r\n";
            PrintOut(QString::fromStdString(line));
            return;
        }
        // Padding lines the columns up: "22.4 °C" has 7 characters and gets one space to reach 8.
        // All four values go in through one arg call, so a % inside a value is not taken for a
        // place marker.
        PrintOut(QStringLiteral("%1  %2  %3  battery %4\n")
                     .arg(QString::fromStdString(IsoTime(now, false)),
                          TemperatureText(celsius, m_config.temperatureUnit).rightJustified(8),
                          HumidityText(humidity).rightJustified(9),
                          WithUnit(QString::number(m_gauge), QStringLiteral("%"))));
    }

    bool m_csv;
    // A reference to RunWatch's own object, which RunWatch also polls between ticks; it must
    // outlive the watcher.
    std::optional<WatchAlerts> &m_alerts;
    CliLogger m_logger;
    // Holds the attached logger's settings only after Contact returned true in the same tick.
    LoggerConfigRecord m_config{};
    std::optional<LoggerConfigRecord> m_known;  // the configuration last read, kept while it is unplugged
    bool m_contact = false;
    bool m_unplugged = false;
    bool m_headerDone = false;
    float m_batteryReference = kBatteryFullReference;
    int m_gauge = 0;
    long m_lines = 0;
};

// A count of 0 means no limit. `alerts` is taken by value and declared before the watcher that
// refers to it, so it is destroyed after it.
int RunWatch(double every, long count, bool csv, std::optional<WatchAlerts> alerts) {
    CatchInterrupt();
    Watcher watcher(csv, alerts);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(every));
    Clock::time_point next = Clock::now();
    while (!Interrupted() && (count == 0 || watcher.Lines() < count)) {
        watcher.RunTick();
        // Leaves before the wait, so --every 60 --count 1 ends right after its line and not a
        // minute later.
        if (count != 0 && watcher.Lines() >= count) break;
        // Counted from the planned time, not from the end of the tick, so reading time does not
        // add up: with a period of 1 s and a tick of 0.3 s, the wait is 0.7 s. After a tick longer
        // than the period, the next ones follow without a wait until the plan is caught up.
        next += period;
        WaitUntil(next, [&alerts] {
            if (alerts) alerts->Poll();
        });
    }
    return kExitSuccess;
}

// The one range for --every, --detached-after and --alert-timeout; both ends are accepted. The
// refusal texts in DefineWatchCommand repeat these numbers and must change with them.
std::optional<double> Period(const std::string &text) {
    const std::optional<double> value = PositiveNumber(text);
    if (!value || *value < 0.1 || *value > 86400) return std::nullopt;
    return value;
}

// Goes through a double, so "1e3" is 1000 lines and "2.5" is refused. The upper bound keeps the
// cast within a long even where that has 32 bits. The result is at least 1, which leaves 0 free to
// mean no limit.
std::optional<long> LineCount(const std::string &text) {
    const std::optional<double> value = PositiveNumber(text);
    if (!value || *value != std::floor(*value) || *value > 1e9) return std::nullopt;
    return static_cast<long>(*value);
}

// Values stay as typed: the option checks test the text, and the run converts the same text again.
// The defaults take that path too, so they must be texts that Period accepts.
struct WatchOptions {
    std::string every = "1";
    std::string count;  // empty: until interrupted
    bool csv = false;
    std::string alert;  // empty: none
    bool notify = false;
    std::string detachedAfter = "300";
    std::string alertTimeout = "30";
};

// Nothing is returned when neither --alert nor --notify is given, and the watch then tracks no
// alerts at all. The dereferences below rely on the option checks having accepted the same texts.
std::optional<WatchAlerts> AlertsOf(const WatchOptions &options) {
    if (options.alert.empty() && !options.notify) return std::nullopt;
    WatchAlertOptions alerts;
    if (!options.alert.empty()) alerts.command = AlertCommandLine(QString::fromStdString(options.alert));
    alerts.notify = options.notify;
    alerts.detachedAfterSeconds = *Period(options.detachedAfter);
    alerts.commandBoundSeconds = *Period(options.alertTimeout);
    return std::optional<WatchAlerts>(std::in_place, alerts);
}

}  // namespace

void DefineWatchCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *command = program.add_subcommand("watch", "one line of readings per period until Ctrl+C or N lines");
    command->footer(R"(Each line holds the local time, temperature, humidity and battery. Unplugging the logger
prints a line on stderr and the watch waits for it to come back.
With --alert or --notify, each alert is also a line on stderr: a reading beyond a limit of the
logger (out-of-limits), back inside it by 0.5 °C or 1 %RH (back-in-limits), the logger detached
for longer than --detached-after (detached) and attached again after that (reattached). The
command gets QM471_EVENT, QM471_LOGGER, QM471_TEMPERATURE_C, QM471_HUMIDITY_RH, QM471_LIMIT
("high-temperature 8", in °C or %RH) and QM471_TIME; its output goes to stderr. One that fails or
outlives --alert-timeout is logged (and stopped), and the watch goes on.)");
    // Shared because CLI11 writes into these fields while parsing, after this function has
    // returned. The run captured at the end holds the pointer and keeps them alive.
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
    command->add_option("--alert", options->alert, R"(run COMMAND (a program and its arguments, no shell) once when a
reading leaves its limits, once when it is back, once when the logger
stays detached; the facts are in its environment)")
        ->type_name("COMMAND")
        ->check(ValueCheck([](const std::string &text) { return AlertCommandLine(QString::fromStdString(text)).has_value(); },
                           "names no program that can be run"));
    command->add_flag("--notify", options->notify, "show the same alerts as desktop notifications");
    command->add_option("--detached-after", options->detachedAfter,
                        "alert when the logger stays detached longer than this (default 300)")
        ->type_name("SECONDS")
        ->check(ValueCheck([](const std::string &text) { return Period(text).has_value(); },
                           "takes seconds from 0.1 to 86400"));
    command->add_option("--alert-timeout", options->alertTimeout,
                        "stop an alert command still running after this (default 30)")
        ->type_name("SECONDS")
        ->check(ValueCheck([](const std::string &text) { return Period(text).has_value(); },
                           "takes seconds from 0.1 to 86400"));
    // The conversions wait until the command is chosen and its options are checked. An empty count
    // means the option was not given and becomes 0, the endless watch.
    RunWhenChosen(command, chosen, CommandRun([options] {
                      const long count = options->count.empty() ? 0 : *LineCount(options->count);
                      return RunWatch(*Period(options->every), count, options->csv, AlertsOf(*options));
                  }));
}
