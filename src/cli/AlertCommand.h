// SPDX-License-Identifier: MIT
// The user's alert command, run once per alert as a program with its arguments, never through a
// shell: the facts travel in its environment. Each run is bounded in time and what goes wrong is
// logged; neither a hanging nor a failing command holds up the watch.
#pragma once

#include <QStringList>
#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process/ChildProcess.h"

// COMMAND split into its words as a user would quote them ("double quotes" keep spaces), with its
// program found on PATH when it names no folder; nothing when it is empty or no such program can
// be run.
std::optional<QStringList> AlertCommandLine(const QString &command);

class AlertCommand {
public:
    using Clock = std::chrono::steady_clock;

    AlertCommand(QStringList command, std::chrono::milliseconds bound) : m_command(std::move(command)), m_bound(bound) {}
    // Waits for the runs still going, each up to its bound.
    ~AlertCommand();

    // Starts one run with this process's environment and `variables` ("NAME=VALUE"); its output goes
    // to stderr, so that the watch's own lines stay as they are. `event` names it in the log.
    void Run(const std::vector<std::string> &variables, const QString &event);
    // Logs the runs that ended badly and stops, with everything they started, those past their bound.
    void Poll();

private:
    struct Running {
        ChildProcess process{ChildProcess::Group::kOwn};
        Clock::time_point deadline;
        QString event;
    };

    QStringList m_command;
    std::chrono::milliseconds m_bound;
    std::list<std::unique_ptr<Running>> m_running;
};
