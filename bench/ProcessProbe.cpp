// SPDX-License-Identifier: MIT
// Starts a program and reports what a whole process costs, for bench/run.sh:
//   idle [--with-environ NAME=VALUE] [--after-write FILE] SETTLE WINDOW COUNT PROGRAM [ARGS...]
//       after SETTLE seconds, the CPU the process used in each of COUNT windows of WINDOW seconds,
//       as a percentage of one core, then its peak resident memory. --with-environ adds the CPU of
//       every process whose environment holds NAME=VALUE (wine's server and programs, which are not
//       the program's children); --after-write starts the SETTLE seconds once FILE has been written
//       or renamed into place (a library's first answer), not at the start
//   start FOLDER PROGRAM [ARGS...]
//       milliseconds from the start until FOLDER/trace.log is written (the emulated library's first
//       traced call), then the peak resident memory at that moment
// The program is ended with SIGTERM afterwards. Output: "cpu_percent P..." and "peak_kib N" lines.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string &message) {
    std::fprintf(stderr, "bench_process_probe: %s\n", message.c_str());
    std::exit(1);
}

pid_t Launch(char **argv) {
    const pid_t child = fork();
    if (child < 0) Fail("cannot fork");
    if (child == 0) {
        execv(argv[0], argv);
        std::fprintf(stderr, "bench_process_probe: cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    return child;
}

// Fails when the program has already ended: whatever it would measure now is not the program's.
void ExpectRunning(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) != 0) Fail("the program ended before it was measured");
}

void End(pid_t child) {
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
}

// Nanoseconds on a CPU, summed over the process's threads (schedstat counts finer than clock ticks);
// nothing for a process that has ended.
uint64_t CpuNanoseconds(pid_t process) {
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    DIR *folder = opendir(tasks.c_str());
    if (!folder) return 0;
    uint64_t total = 0;
    while (const dirent *entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        uint64_t running = 0;
        if (stat >> running) total += running;
    }
    closedir(folder);
    return total;
}

long PeakKib(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    Fail("no VmHWM for the program");
}

void SleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// A watch on a folder for one file's name being written, created or renamed into place; made before
// the program starts, so that no write is missed.
class FileWrite {
public:
    explicit FileWrite(const std::string &path) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        m_name = slash == std::string::npos ? path : path.substr(slash + 1);
        m_watch = inotify_init1(IN_CLOEXEC);
        if (m_watch < 0 || inotify_add_watch(m_watch, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO) < 0)
            Fail("cannot watch " + folder);
    }
    ~FileWrite() { close(m_watch); }
    FileWrite(const FileWrite &) = delete;
    FileWrite &operator=(const FileWrite &) = delete;

    void Await(pid_t child) {
        alignas(inotify_event) char events[4096];
        for (bool seen = false; !seen;) {
            pollfd ready{m_watch, POLLIN, 0};
            if (poll(&ready, 1, 100) == 0) {
                ExpectRunning(child);
                continue;
            }
            const ssize_t got = read(m_watch, events, sizeof events);
            if (got <= 0) Fail("cannot read the watch for " + m_name);
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                if (event->len > 0 && m_name == event->name) seen = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_watch = -1;
    std::string m_name;
};

bool EnvironmentHolds(const std::string &process, const std::string &entry) {
    std::ifstream file("/proc/" + process + "/environ", std::ios::binary);
    const std::string environment{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    for (std::size_t at = 0; at < environment.size();) {
        const std::size_t end = std::min(environment.find('\0', at), environment.size());
        if (environment.compare(at, end - at, entry) == 0) return true;
        at = end + 1;
    }
    return false;
}

// CPU nanoseconds of the program and of every process whose environment holds `entry` (none when
// it is empty), by process id.
std::map<pid_t, uint64_t> CpuOfGroup(pid_t child, const std::string &entry) {
    std::map<pid_t, uint64_t> group{{child, CpuNanoseconds(child)}};
    if (entry.empty()) return group;
    DIR *proc = opendir("/proc");
    if (!proc) Fail("cannot list /proc");
    while (const dirent *item = readdir(proc)) {
        const pid_t process = static_cast<pid_t>(std::strtol(item->d_name, nullptr, 10));
        if (process <= 0 || process == getpid() || process == child) continue;
        if (EnvironmentHolds(item->d_name, entry)) group[process] = CpuNanoseconds(process);
    }
    closedir(proc);
    return group;
}

// What the group used between two looks: a process that appeared counts whole, one that ended
// loses what it used since the first look.
uint64_t CpuUsedBetween(const std::map<pid_t, uint64_t> &before, const std::map<pid_t, uint64_t> &after) {
    uint64_t used = 0;
    for (const auto &[process, nanoseconds] : after) {
        const auto earlier = before.find(process);
        const uint64_t start = earlier == before.end() ? 0 : earlier->second;
        if (nanoseconds > start) used += nanoseconds - start;
    }
    return used;
}

struct IdleOptions {
    std::string withEnviron;  // NAME=VALUE, or empty
    std::string afterWrite;   // a file's path, or empty
};

int Idle(const IdleOptions &options, double settle, double window, int count, char **program) {
    std::optional<FileWrite> ready;
    if (!options.afterWrite.empty()) ready.emplace(options.afterWrite);
    const pid_t child = Launch(program);
    if (ready) ready->Await(child);
    SleepSeconds(settle);
    ExpectRunning(child);
    std::printf("cpu_percent");
    for (int i = 0; i < count; ++i) {
        const auto before = CpuOfGroup(child, options.withEnviron);
        const auto start = Clock::now();
        SleepSeconds(window);
        const double used = static_cast<double>(CpuUsedBetween(before, CpuOfGroup(child, options.withEnviron))) / 1e9;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf(" %.4f", 100.0 * used / elapsed);
    }
    ExpectRunning(child);
    std::printf("\npeak_kib %ld\n", PeakKib(child));
    End(child);
    return 0;
}

int Start(const std::string &folder, char **program) {
    FileWrite traced(folder + "/trace.log");
    const auto start = Clock::now();
    const pid_t child = Launch(program);
    traced.Await(child);
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ExpectRunning(child);
    std::printf("start_ms %.1f\npeak_kib %ld\n", milliseconds, PeakKib(child));
    End(child);
    return 0;
}

// Reads idle's options, leaving `at` on the first argument after them.
IdleOptions ReadIdleOptions(int argc, char **argv, int &at) {
    IdleOptions options;
    for (; at + 1 < argc; at += 2) {
        if (std::strcmp(argv[at], "--with-environ") == 0)
            options.withEnviron = argv[at + 1];
        else if (std::strcmp(argv[at], "--after-write") == 0)
            options.afterWrite = argv[at + 1];
        else
            break;
    }
    return options;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "idle") {
        int at = 2;
        const IdleOptions options = ReadIdleOptions(argc, argv, at);
        if (argc > at + 3)
            return Idle(options, std::atof(argv[at]), std::atof(argv[at + 1]), std::atoi(argv[at + 2]), argv + at + 3);
    }
    if (mode == "start" && argc > 3) return Start(argv[2], argv + 3);
    std::fprintf(
        stderr,
        "usage: bench_process_probe idle [--with-environ NAME=VALUE] [--after-write FILE] SETTLE WINDOW COUNT\n"
        "                                PROGRAM [ARGS...]\n"
        "       bench_process_probe start FOLDER PROGRAM [ARGS...]\n");
    return 2;
}
