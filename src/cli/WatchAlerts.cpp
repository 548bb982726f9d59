// SPDX-License-Identifier: MIT
#include "cli/WatchAlerts.h"

#include <chrono>

#include "cli/AlertFacts.h"
#include "cli/DesktopNotification.h"
#include "cli/Output.h"
#include "platform/Clock.h"

namespace {

// Steady time: a change of the wall clock cannot stretch or shorten how long the logger counts as
// detached. Its zero is arbitrary, so only differences between two values mean anything.
int64_t MonotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Seconds are multiplied before the cast to whole milliseconds, so 0.1 becomes 100 and not 0.
// Without a command m_command stays empty, which Poll and Raise take as nothing to run.
WatchAlerts::WatchAlerts(const WatchAlertOptions &options)
    : m_options(options), m_tracker(static_cast<int64_t>(options.detachedAfterSeconds * 1000)) {
    if (options.command)
        m_command.emplace(*options.command,
                          std::chrono::milliseconds(static_cast<int64_t>(options.commandBoundSeconds * 1000)));
}

void WatchAlerts::Detached(const std::optional<LoggerConfigRecord> &known) {
    Raise(m_tracker.Detached(MonotonicMs()), known, std::nullopt);
}

void WatchAlerts::Attached(const std::optional<LoggerConfigRecord> &known) {
    Raise(m_tracker.Attached(), known, std::nullopt);
}

// The parameter needs its leading :: because inside the class Reading names this method, not the
// struct.
void WatchAlerts::Reading(const LoggerConfigRecord &config, const ::Reading &reading) {
    Raise(m_tracker.Reading(reading.celsius, reading.humidity, LimitsOf(config)), config, reading);
}

void WatchAlerts::Poll() {
    if (m_command) m_command->Poll();
}

void WatchAlerts::Raise(const std::vector<Alert> &alerts, const std::optional<LoggerConfigRecord> &config,
                        const std::optional<::Reading> &reading) {
    for (const Alert &alert : alerts) {
        AlertFacts facts{alert, config, std::nullopt, std::nullopt, CurrentTime(), m_options.detachedAfterSeconds};
        // Detached and Attached pass no reading, so their facts keep both measured values empty.
        if (reading) {
            facts.celsius = reading->celsius;
            facts.humidity = reading->humidity;
        }
        const QString event = QString::fromLatin1(AlertEventName(alert.event));
        const QString name = AlertLoggerName(config);
        const QString sentence = AlertSentence(facts);
        // The line on stderr comes first, so the alert is logged whatever becomes of the command
        // and the notification.
        PrintErr(QStringLiteral("qm471-cli: %1: %2: %3\n").arg(event, name, sentence));
        if (m_command) m_command->Run(AlertVariables(facts), event);
        if (m_options.notify) {
            // Urgent is for the two events that report trouble; the returns to normal are shown as
            // ordinary notifications.
            const bool urgent = alert.event == AlertEvent::kOutOfLimits || alert.event == AlertEvent::kDetached;
            if (const QString problem = Notify(name, sentence, urgent); !problem.isEmpty())
                PrintErr(QStringLiteral("qm471-cli: the desktop notification for %1 was not shown: %2\n").arg(event, problem));
        }
    }
}
