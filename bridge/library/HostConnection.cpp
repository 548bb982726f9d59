// SPDX-License-Identifier: MIT
#include "library/HostConnection.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "device/LibraryFormat.h"
#include "device/LoggerAbi.h"
#include "library/WineSetup.h"

namespace {

using namespace std::chrono_literals;

// How often a wait checks that the host is alive.
constexpr int kAliveCheckMs = 20;
constexpr auto kAwakeWait = std::chrono::microseconds{200};
constexpr auto kLongestPause = 60s;
// The log is started afresh rather than left to grow.
constexpr off_t kLogLimit = 1 << 20;
// ERROR_BAD_EXE_FORMAT: a DLL that is damaged, or for another architecture.
constexpr uint32_t kBadExeFormat = 193;

// A stream socket may take only part of a message, so this loops until every byte is handed over.
// MSG_NOSIGNAL turns a vanished host into a false result; without it SIGPIPE could end the whole
// calling program.
bool SendAll(int fd, const void *data, std::size_t size) {
    const auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

enum class Received { All, Closed, TimedOut, HostEnded };

// Reads exactly `size` bytes, giving up when the host ends or `deadline` passes.
Received ReceiveAll(int fd, void *data, std::size_t size, ChildProcess &host,
                    std::chrono::steady_clock::time_point deadline) {
    auto *bytes = static_cast<char *>(data);
    // A reply mostly comes within tens of microseconds: waiting for it awake that long spares the
    // wake-up from poll, which on a quiet machine costs as much again.
    const auto awakeUntil = std::chrono::steady_clock::now() + kAwakeWait;
    while (size > 0 && std::chrono::steady_clock::now() < awakeUntil) {
        const ssize_t got = ::recv(fd, bytes, size, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    while (size > 0) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, kAliveCheckMs);
        if (ready < 0 && errno != EINTR) return Received::Closed;
        if (ready <= 0) {
            if (host.Ended()) return Received::HostEnded;
            if (std::chrono::steady_clock::now() >= deadline) return Received::TimedOut;
            continue;
        }
        const ssize_t got = ::recv(fd, bytes, size, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return Received::Closed;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return Received::All;
}

// The command that installs the wine a DLL of `architecture` needs.
std::string WineInstall(const std::string &architecture) {
    return architecture == "x64" ? "sudo apt install wine64" : kWine32Install;
}

}  // namespace

namespace {
std::mutex problemLock;
LibraryStatus publishedProblem;
}  // namespace

void PublishBridgeProblem(const LibraryStatus &problem) {
    const std::lock_guard lock(problemLock);
    publishedProblem = problem;
}

LibraryStatus PublishedBridgeProblem() {
    const std::lock_guard lock(problemLock);
    return publishedProblem;
}

HostConnection::~HostConnection() {
    // The host ends when its stdin closes; wine needs a moment to tear the process down.
    if (m_socket >= 0) ::close(m_socket);
    // The socket has to be closed first: that is what tells the host to end, and the second of
    // grace would otherwise pass for nothing before the kill.
    m_host.Stop(1000);
    m_warmUp.Stop(0);
}

int32_t HostConnection::State() {
    Advance();
    switch (m_phase) {
        case Phase::Ready: return logger_abi::kBridgeReady;
        case Phase::Failed: return logger_abi::kBridgeFailed;
        default: return logger_abi::kBridgeStarting;
    }
}

void HostConnection::Advance() {
    if (m_phase == Phase::Failed && Clock::now() >= m_retryAt) m_phase = Phase::Idle;
    if (m_phase == Phase::Idle) StartWarmUp();
    if (m_phase == Phase::MakingPrefix) {
        if (!m_warmUp.Ended()) {
            if (Clock::now() >= m_deadline) FailToStartWithin(BridgeStartLimit());
            return;
        }
        if (m_warmUp.ExitStatus() != 0) {
            Fail({LibraryProblem::kPrefixNotMade, m_prefix, {}, m_warmUp.ExitStatus(), m_logPath});
            return;
        }
        RunWarmUp({m_wine, m_hostProgram, "--warm-up"}, WineEnvironment(m_prefix), Phase::WarmingUp);
    }
    if (m_phase == Phase::WarmingUp) {
        if (!m_warmUp.Ended()) {
            if (Clock::now() >= m_deadline) FailToStartWithin(BridgeStartLimit());
            return;
        }
        if (m_warmUp.ExitStatus() != BRIDGE_WARMED_UP) {
            if (m_architecture == "x86")
                Fail({LibraryProblem::kWine32Missing, m_hostProgram, m_wine, m_warmUp.ExitStatus(), m_logPath});
            else
                Fail({LibraryProblem::kHostEnded, m_hostProgram, {}, m_warmUp.ExitStatus(), m_logPath});
            return;
        }
        StartHost();
    }
    if (m_phase == Phase::Loading) ReadHello();
}

void HostConnection::StartWarmUp() {
    LibraryStatus unreadable;
    const LibraryFormat format = InspectLibraryFile(m_dllPath, &unreadable);
    const char *architecture = WineArchitecture(format);
    if (!architecture) {
        // Only a Windows DLL comes here: one of another processor, or one gone since it was chosen.
        Fail(format == LibraryFormat::Unreadable ? unreadable
                                                 : LibraryStatus{LibraryProblem::kDllForOtherProcessor, m_dllPath});
        return;
    }
    m_architecture = architecture;
    m_wine = FindWineLoader(architecture);
    if (m_wine.empty()) {
        Fail({LibraryProblem::kWineMissing, m_dllPath, WineInstall(architecture)});
        return;
    }
    m_hostProgram = BridgeFolder() + HostProgramName(architecture);
    if (::access(m_hostProgram.c_str(), R_OK) != 0) {
        Fail({LibraryProblem::kCannotStart, m_hostProgram, std::strerror(errno)});
        return;
    }
    m_prefix = WinePrefix();
    if (LibraryStatus problem = PrepareWinePrefix(m_prefix); !problem.Usable()) {
        Fail(problem);
        return;
    }
    if (InspectWinePrefix(m_prefix) == PrefixState::Missing) {
        // Wine would make the prefix at the host's first start and, with a display, show its own
        // box ("The Wine configuration ... is being updated") for a program the user never
        // started. Made without a display, the box has nowhere to show; its server is then let
        // end, since the desktop it started without a display would be every later program's.
        const std::string server = FindWineServer(m_wine);
        RunWarmUp({"/bin/sh", "-c", "\"$0\" wineboot --init && \"$1\" -w", m_wine, server},
                  WineEnvironment(m_prefix, WineDisplay::None), Phase::MakingPrefix);
        return;
    }
    RunWarmUp({m_wine, m_hostProgram, "--warm-up"}, WineEnvironment(m_prefix), Phase::WarmingUp);
}

void HostConnection::RunWarmUp(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
                               Phase phase) {
    // Wine's server and background programs start with the first wine program and inherit its
    // descriptors, outliving it; this first run gives them nothing but the log to hold.
    const int log = OpenLog();
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const int error = m_warmUp.Start(arguments, environment, nothing, nothing, log < 0 ? nothing : log);
    if (log >= 0) ::close(log);
    if (nothing >= 0) ::close(nothing);
    if (error != 0) {
        Fail({LibraryProblem::kCannotStart, arguments[0], std::strerror(error)});
        return;
    }
    m_phase = phase;
    m_deadline = Clock::now() + BridgeStartLimit();
}

void HostConnection::StartHost() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        Fail({LibraryProblem::kCannotStart, m_hostProgram, std::strerror(errno)});
        return;
    }
    const int log = OpenLog();
    const int error =
        m_host.Start({m_wine, m_hostProgram}, WineEnvironment(m_prefix), ends[1], ends[1], log < 0 ? ends[1] : log);
    if (log >= 0) ::close(log);
    ::close(ends[1]);
    m_socket = ends[0];
    if (error != 0) {
        Fail({LibraryProblem::kCannotStart, m_wine, std::strerror(error)});
        return;
    }
    BridgeOpen open{};
    open.magic = BRIDGE_MAGIC;
    open.version = BRIDGE_VERSION;
    if (m_dllPath.size() > sizeof open.path) {
        Fail({LibraryProblem::kCannotLoad, m_dllPath, std::strerror(ENAMETOOLONG)});
        return;
    }
    open.pathLength = static_cast<uint32_t>(m_dllPath.size());
    std::memcpy(open.path, m_dllPath.data(), m_dllPath.size());
    if (!SendAll(m_socket, &open, sizeof open)) {
        m_host.Stop(500);
        Fail({LibraryProblem::kHostEnded, m_hostProgram, {}, m_host.ExitStatus(), m_logPath});
        return;
    }
    m_phase = Phase::Loading;
    m_deadline = Clock::now() + BridgeLoadLimit();
}

void HostConnection::ReadHello() {
    pollfd waiting{m_socket, POLLIN, 0};
    if (::poll(&waiting, 1, 0) <= 0) {
        if (m_host.Ended())
            Fail({LibraryProblem::kHostEnded, m_hostProgram, {}, m_host.ExitStatus(), m_logPath});
        else if (Clock::now() >= m_deadline)
            FailToStartWithin(BridgeLoadLimit());
        return;
    }
    BridgeHello hello{};
    const Received got = ReceiveAll(m_socket, &hello, sizeof hello, m_host, Clock::now() + BridgeLoadLimit());
    if (got != Received::All || hello.magic != BRIDGE_MAGIC || hello.version != BRIDGE_VERSION) {
        Fail({LibraryProblem::kHostMisunderstood, m_dllPath, {}, 0, m_logPath});
        return;
    }
    if (hello.status != BRIDGE_LOADED) {
        Fail(HelloProblem(hello));
        return;
    }
    m_phase = Phase::Ready;
    PublishBridgeProblem({});
}

bool HostConnection::Call(const BridgeRequest &request, BridgeReply &reply, const char *operation) {
    Advance();
    if (m_phase != Phase::Ready) return false;
    if (SendAll(m_socket, &request, sizeof request)) {
        const Received got = ReceiveAll(m_socket, &reply, sizeof reply, m_host, Clock::now() + BridgeCallLimit());
        if (got == Received::All && reply.status == BRIDGE_CRASHED) {
            m_host.Ended();
            Fail(LibraryStatus::InCall(LibraryProblem::kCrashed, operation, static_cast<uint32_t>(reply.result)));
            return false;
        }
        if (got == Received::All && reply.status == BRIDGE_BAD_SIGNATURE) {
            // The host stays: its stack is sound, but this DLL's operations are not the logger's.
            const LibraryStatus problem = LibraryStatus::InCall(LibraryProblem::kWrongSignature, operation);
            PublishBridgeProblem(problem);
            if (problem != m_lastSignatureProblem)
                std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, EnglishReason(problem).c_str());
            m_lastSignatureProblem = problem;
            return false;
        }
        if (got == Received::All) {
            m_pause = std::chrono::seconds{1};
            m_lastProblem = {};
            PublishBridgeProblem({});
            return true;
        }
        if (got == Received::TimedOut) {
            Fail(LibraryStatus::InCall(LibraryProblem::kCallTimedOut, operation, BridgeCallLimit().count()));
            return false;
        }
    }
    m_host.Ended();
    Fail(LibraryStatus::InCall(LibraryProblem::kStoppedInCall, operation, m_host.ExitStatus()));
    return false;
}

void HostConnection::FailToStartWithin(std::chrono::seconds limit) {
    Fail({LibraryProblem::kStartTimedOut, m_dllPath, {}, limit.count(), m_logPath});
}

LibraryStatus HostConnection::HelloProblem(BridgeHello &hello) const {
    hello.message[sizeof hello.message - 1] = '\0';
    switch (hello.status) {
        case BRIDGE_MISSING_ORDINAL:
            return {LibraryProblem::kOperationMissing, m_dllPath, {}, hello.missingOrdinal};
        case BRIDGE_LOAD_FAILED:
            if (hello.windowsError == kBadExeFormat)
                return {LibraryProblem::kNotAValidDll, m_dllPath, {}, m_architecture == "x64" ? 64 : 32};
            // The message is Windows' own text for the error.
            return {LibraryProblem::kCannotLoad, m_dllPath,
                    "Windows error " + std::to_string(hello.windowsError) +
                        (hello.message[0] ? std::string(", ") + hello.message : std::string())};
        default: return {LibraryProblem::kHostMisunderstood, m_dllPath, {}, 0, m_logPath};
    }
}

void HostConnection::Fail(const LibraryStatus &problem) {
    StopHost();
    m_phase = Phase::Failed;
    m_retryAt = Clock::now() + m_pause;
    m_pause = std::min<std::chrono::seconds>(m_pause * 2, kLongestPause);
    PublishBridgeProblem(problem);
    // A window polls every second: say each problem once, not at every poll.
    if (problem == m_lastProblem) return;
    m_lastProblem = problem;
    std::fprintf(stderr, "%s: %s; running with no logger attached\n", program_invocation_short_name,
                 EnglishReason(problem).c_str());
}

void HostConnection::StopHost() {
    if (m_socket >= 0) ::close(m_socket);
    // Marks the socket as closed, so that a second stop or the destructor does not close a
    // descriptor number reused elsewhere in the process.
    m_socket = -1;
    m_host.Stop(500);
    m_warmUp.Stop(0);
}

int HostConnection::OpenLog() {
    if (m_logPath.empty()) m_logPath = BridgeLogPath();
    struct stat info {};
    const bool tooLong = ::stat(m_logPath.c_str(), &info) == 0 && info.st_size > kLogLimit;
    // The size is judged only when the log is opened: up to 1048576 bytes it is appended to,
    // beyond that emptied, and it may outgrow the limit during a run. Mode 0600 applies only when
    // the file is created.
    return ::open(m_logPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (tooLong ? O_TRUNC : O_APPEND), 0600);
}
