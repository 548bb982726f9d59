// SPDX-License-Identifier: MIT
// The watch's alerts: what the tracker finds in each tick, logged on stderr and handed to the
// alert command and the desktop's notifications.
#pragma once

#include <QStringList>
#include <optional>

#include "cli/AlertCommand.h"
#include "cli/AlertEvents.h"
#include "cli/Readings.h"
#include "device/LoggerConfig.h"

struct WatchAlertOptions {
    std::optional<QStringList> command;  // the alert command's words, its program found
    bool notify = false;
    double detachedAfterSeconds = 300;
    double commandBoundSeconds = 30;
};

class WatchAlerts {
public:
    explicit WatchAlerts(const WatchAlertOptions &options);

    // One per tick: the logger not attached, attached without a reading, or its reading, judged by
    // `config` (its limits). `known` is the logger's configuration as last read, if it ever was.
    void Detached(const std::optional<LoggerConfigRecord> &known);
    void Attached(const std::optional<LoggerConfigRecord> &known);
    void Reading(const LoggerConfigRecord &config, const ::Reading &reading);
    // Between ticks: the alert commands that ended or ran out of time.
    void Poll();

private:
    void Raise(const std::vector<Alert> &alerts, const std::optional<LoggerConfigRecord> &config,
               const std::optional<::Reading> &reading);

    WatchAlertOptions m_options;
    AlertTracker m_tracker;
    std::optional<AlertCommand> m_command;
};
