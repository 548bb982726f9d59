// SPDX-License-Identifier: MIT
// The host program that runs the Windows DLL under wine, and the socket to it. Starting it never
// blocks: each State() or Call() moves the start on as far as it can go at once, so a window that
// polls the logger keeps answering while wine starts (seconds, more for a new prefix).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "device/LibraryStatus.h"
#include "process/ChildProcess.h"
#include "protocol/BridgeProtocol.h"

// Why the host cannot answer, as the last failure said it; empty while it can. Kept apart from the
// call lock, so that a caller asking why is never held up by a call stuck in the DLL.
void PublishBridgeProblem(const LibraryStatus &problem);
LibraryStatus PublishedBridgeProblem();

class HostConnection {
public:
    explicit HostConnection(std::string dllPath) : m_dllPath(std::move(dllPath)) {}
    ~HostConnection();
    HostConnection(const HostConnection &) = delete;
    HostConnection &operator=(const HostConnection &) = delete;

    // kBridgeReady, kBridgeStarting or kBridgeFailed (a failed start is tried again after a pause).
    int32_t State();
    // Sends one request and waits for its reply, checking every few tens of milliseconds that the
    // host is still alive. False when the host is not ready, or died or hung during the call: it is
    // then stopped, and started anew after a pause.
    bool Call(const BridgeRequest &request, BridgeReply &reply, const char *operation);

private:
    enum class Phase { Idle, MakingPrefix, WarmingUp, Loading, Ready, Failed };
    using Clock = std::chrono::steady_clock;

    void Advance();
    void StartWarmUp();
    // Starts a wine run that must end before the host starts, in `phase` until it has.
    void RunWarmUp(const std::vector<std::string> &arguments, const std::vector<std::string> &environment, Phase phase);
    void StartHost();
    void ReadHello();
    // Stops whatever runs, says why once, and waits a growing pause before the next start.
    void Fail(const LibraryStatus &problem);
    void FailToStartWithin(std::chrono::seconds limit);
    // Why the host could not load the DLL, from its hello.
    LibraryStatus HelloProblem(BridgeHello &hello) const;
    void StopHost();
    int OpenLog();

    std::string m_dllPath;
    Phase m_phase = Phase::Idle;
    std::string m_architecture, m_wine, m_hostProgram, m_prefix, m_logPath;
    ChildProcess m_warmUp, m_host;
    int m_socket = -1;
    Clock::time_point m_deadline{}, m_retryAt{};
    std::chrono::seconds m_pause{1};
    LibraryStatus m_lastProblem, m_lastSignatureProblem;
};
