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

std::string SecondsText(std::chrono::seconds limit) { return std::to_string(limit.count()) + " s"; }
// How often a wait checks that the host is alive.
constexpr int kAliveCheckMs = 20;
constexpr auto kAwakeWait = std::chrono::microseconds{200};
constexpr auto kLongestPause = 60s;
// The log is started afresh rather than left to grow.
constexpr off_t kLogLimit = 1 << 20;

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

// The exceptions a DLL's crash is most likely to raise, by their Windows names.
std::string ExceptionText(uint32_t code) {
    static const struct {
        uint32_t code;
        const char *name;
    } kNames[] = {
        {0xC0000005, "access violation"},        {0xC0000006, "in-page error"},
        {0xC000001D, "illegal instruction"},     {0xC0000025, "non-continuable exception"},
        {0xC000008C, "array bounds exceeded"},   {0xC000008E, "floating-point division by zero"},
        {0xC0000094, "integer division by zero"}, {0xC0000095, "integer overflow"},
        {0xC0000096, "privileged instruction"},  {0xC00000FD, "stack overflow"},
        {0xC0000374, "heap corruption"},         {0xC0000409, "stack buffer overrun"},
        {0x80000002, "datatype misalignment"},   {0x80000003, "breakpoint"},
        {0xE06D7363, "a C++ exception"},
    };
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", code);
    for (const auto &known : kNames)
        if (known.code == code) return std::string(hex) + " (" + known.name + ")";
    return hex;
}

constexpr const char *kWine32Install =
    "sudo dpkg --add-architecture i386 && sudo apt update && sudo apt install wine32:i386";

std::string WineAdvice(const std::string &architecture) {
    return architecture == "x64" ? "install it with: sudo apt install wine64"
                                 : std::string("a 32-bit DLL needs 32-bit wine: ") + kWine32Install;
}

}  // namespace

namespace {
std::mutex problemLock;
std::string publishedProblem;
}  // namespace

void PublishBridgeProblem(const std::string &problem) {
    const std::lock_guard lock(problemLock);
    publishedProblem = problem;
}

std::string PublishedBridgeProblem() {
    const std::lock_guard lock(problemLock);
    return publishedProblem;
}

HostConnection::~HostConnection() {
    // The host ends when its stdin closes; wine needs a moment to tear the process down.
    if (m_socket >= 0) ::close(m_socket);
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
            if (Clock::now() >= m_deadline)
                Fail("wine did not make its prefix " + m_prefix + " within " + SecondsText(BridgeStartLimit()) +
                     "; its messages are in " + m_logPath);
            return;
        }
        if (m_warmUp.ExitStatus() != 0) {
            Fail("wine could not make its prefix " + m_prefix + " (exit status " +
                 std::to_string(m_warmUp.ExitStatus()) + "); its messages are in " + m_logPath);
            return;
        }
        RunWarmUp({m_wine, m_hostProgram, "--warm-up"}, WineEnvironment(m_prefix), Phase::WarmingUp);
    }
    if (m_phase == Phase::WarmingUp) {
        if (!m_warmUp.Ended()) {
            if (Clock::now() >= m_deadline)
                Fail("wine did not start within " + SecondsText(BridgeStartLimit()) + "; its messages are in " + m_logPath);
            return;
        }
        if (m_warmUp.ExitStatus() != BRIDGE_WARMED_UP) {
            if (m_architecture == "x86")
                Fail(m_wine + " cannot run the 32-bit host program " + m_hostProgram + " (exit status " +
                     std::to_string(m_warmUp.ExitStatus()) + "): this wine has no 32-bit support, which a 32-bit DLL "
                     "needs: " + kWine32Install + "; wine's messages are in " + m_logPath);
            else
                Fail("wine could not run the host program " + m_hostProgram + " (exit status " +
                     std::to_string(m_warmUp.ExitStatus()) + "); its messages are in " + m_logPath);
            return;
        }
        StartHost();
    }
    if (m_phase == Phase::Loading) ReadHello();
}

void HostConnection::StartWarmUp() {
    std::string unreadable;
    const LibraryFormat format = InspectLibraryFile(m_dllPath, &unreadable);
    const char *architecture = WineArchitecture(format);
    if (!architecture) {
        Fail(format == LibraryFormat::Unreadable
                 ? "cannot read the Windows logger library " + m_dllPath + ": " + unreadable
                 : "the logger library " + m_dllPath + " is a " + LibraryFormatName(format) +
                       ", which wine cannot load on this PC");
        return;
    }
    m_architecture = architecture;
    m_wine = FindWineLoader(architecture);
    if (m_wine.empty()) {
        Fail(std::string("the logger library ") + m_dllPath + " is a Windows DLL and needs wine, which is not "
             "installed; " + WineAdvice(architecture));
        return;
    }
    m_hostProgram = BridgeFolder() + HostProgramName(architecture);
    if (::access(m_hostProgram.c_str(), R_OK) != 0) {
        Fail("the host program " + m_hostProgram + " is missing: " + std::strerror(errno));
        return;
    }
    m_prefix = WinePrefix();
    if (std::string problem = PrepareWinePrefix(m_prefix); !problem.empty()) {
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
    const std::string problem = m_warmUp.Start(arguments, environment, nothing, nothing, log < 0 ? nothing : log);
    if (log >= 0) ::close(log);
    if (nothing >= 0) ::close(nothing);
    if (!problem.empty()) {
        Fail(problem);
        return;
    }
    m_phase = phase;
    m_deadline = Clock::now() + BridgeStartLimit();
}

void HostConnection::StartHost() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        Fail(std::string("cannot make a socket for the host program: ") + std::strerror(errno));
        return;
    }
    const int log = OpenLog();
    const std::string problem =
        m_host.Start({m_wine, m_hostProgram}, WineEnvironment(m_prefix), ends[1], ends[1], log < 0 ? ends[1] : log);
    if (log >= 0) ::close(log);
    ::close(ends[1]);
    m_socket = ends[0];
    if (!problem.empty()) {
        Fail(problem);
        return;
    }
    BridgeOpen open{};
    open.magic = BRIDGE_MAGIC;
    open.version = BRIDGE_VERSION;
    if (m_dllPath.size() > sizeof open.path) {
        Fail("the logger library's path is too long: " + m_dllPath);
        return;
    }
    open.pathLength = static_cast<uint32_t>(m_dllPath.size());
    std::memcpy(open.path, m_dllPath.data(), m_dllPath.size());
    if (!SendAll(m_socket, &open, sizeof open)) {
        Fail("the host program " + m_hostProgram + " ended at once; wine's messages are in " + m_logPath);
        return;
    }
    m_phase = Phase::Loading;
    m_deadline = Clock::now() + BridgeLoadLimit();
}

void HostConnection::ReadHello() {
    pollfd waiting{m_socket, POLLIN, 0};
    if (::poll(&waiting, 1, 0) <= 0) {
        if (m_host.Ended())
            Fail("the host program ended before loading " + m_dllPath + " (exit status " +
                 std::to_string(m_host.ExitStatus()) + "); wine's messages are in " + m_logPath);
        else if (Clock::now() >= m_deadline)
            Fail("the host program did not load " + m_dllPath + " within " + SecondsText(BridgeLoadLimit()));
        return;
    }
    BridgeHello hello{};
    const Received got = ReceiveAll(m_socket, &hello, sizeof hello, m_host, Clock::now() + BridgeLoadLimit());
    if (got != Received::All || hello.magic != BRIDGE_MAGIC || hello.version != BRIDGE_VERSION) {
        Fail("the host program did not answer as expected while loading " + m_dllPath +
             "; wine's messages are in " + m_logPath);
        return;
    }
    if (hello.status != BRIDGE_LOADED) {
        hello.message[sizeof hello.message - 1] = '\0';
        Fail(hello.message);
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
            Fail(std::string("the Windows logger library crashed in ") + operation + " with exception " +
                 ExceptionText(static_cast<uint32_t>(reply.result)) +
                 "; it will be started again, and the logger must be opened anew");
            return false;
        }
        if (got == Received::All && reply.status == BRIDGE_BAD_SIGNATURE) {
            // The host stays: its stack is sound, but this DLL's operations are not the logger's.
            const std::string problem = std::string("the Windows logger library's ") + operation +
                                        " takes other arguments than the logger's operation (it removed a number of "
                                        "bytes from the stack that fits neither cdecl nor stdcall): not a device "
                                        "library of this logger";
            PublishBridgeProblem(problem);
            if (problem != m_lastSignatureProblem)
                std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.c_str());
            m_lastSignatureProblem = problem;
            return false;
        }
        if (got == Received::All) {
            m_pause = std::chrono::seconds{1};
            m_lastProblem.clear();
            PublishBridgeProblem({});
            return true;
        }
        if (got == Received::TimedOut) {
            Fail(std::string("the Windows logger library did not answer ") + operation +
                 " within " + SecondsText(BridgeCallLimit()) + "; it is stopped and will be started again");
            return false;
        }
    }
    m_host.Ended();
    Fail(std::string("the Windows logger library stopped during ") + operation + " (exit status " +
         std::to_string(m_host.ExitStatus()) + "); it will be started again, and the logger must be opened anew");
    return false;
}

void HostConnection::Fail(const std::string &problem) {
    StopHost();
    m_phase = Phase::Failed;
    m_retryAt = Clock::now() + m_pause;
    m_pause = std::min<std::chrono::seconds>(m_pause * 2, kLongestPause);
    PublishBridgeProblem(problem);
    // A window polls every second: say each problem once, not at every poll.
    if (problem == m_lastProblem) return;
    m_lastProblem = problem;
    std::fprintf(stderr, "%s: %s; running with no logger attached\n", program_invocation_short_name, problem.c_str());
}

void HostConnection::StopHost() {
    if (m_socket >= 0) ::close(m_socket);
    m_socket = -1;
    m_host.Stop(500);
    m_warmUp.Stop(0);
}

int HostConnection::OpenLog() {
    if (m_logPath.empty()) m_logPath = BridgeLogPath();
    struct stat info {};
    const bool tooLong = ::stat(m_logPath.c_str(), &info) == 0 && info.st_size > kLogLimit;
    return ::open(m_logPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (tooLong ? O_TRUNC : O_APPEND), 0600);
}
