// Starts a program and reports what a whole process costs, for bench/run.sh:
//   idle SETTLE WINDOW COUNT PROGRAM [ARGS...]
//       after SETTLE seconds, the CPU the process used in each of COUNT windows of WINDOW seconds,
//       as a percentage of one core, then its peak resident memory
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

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// Nanoseconds on a CPU, summed over the process's threads (schedstat counts finer than clock ticks).
uint64_t CpuNanoseconds(pid_t process) {
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    DIR *folder = opendir(tasks.c_str());
    if (!folder) Fail("the program ended early");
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

int Idle(double settle, double window, int count, char **program) {
    const pid_t child = Launch(program);
    SleepSeconds(settle);
    ExpectRunning(child);
    std::printf("cpu_percent");
    for (int i = 0; i < count; ++i) {
        const uint64_t before = CpuNanoseconds(child);
        const auto start = Clock::now();
        SleepSeconds(window);
        const double used = static_cast<double>(CpuNanoseconds(child) - before) / 1e9;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf(" %.4f", 100.0 * used / elapsed);
    }
    ExpectRunning(child);
    std::printf("\npeak_kib %ld\n", PeakKib(child));
    End(child);
    return 0;
}

int Start(const std::string &folder, char **program) {
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY) < 0)
        Fail("cannot watch " + folder);
    const auto start = Clock::now();
    const pid_t child = Launch(program);
    alignas(inotify_event) char events[4096];
    for (bool seen = false; !seen;) {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 100) == 0) {
            ExpectRunning(child);
            continue;
        }
        const ssize_t got = read(watch, events, sizeof events);
        if (got <= 0) Fail("cannot read the watch on " + folder);
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            if (event->len > 0 && std::strcmp(event->name, "trace.log") == 0) seen = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ExpectRunning(child);
    std::printf("start_ms %.1f\npeak_kib %ld\n", milliseconds, PeakKib(child));
    End(child);
    close(watch);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "idle" && argc > 5) return Idle(std::atof(argv[2]), std::atof(argv[3]), std::atoi(argv[4]), argv + 5);
    if (mode == "start" && argc > 3) return Start(argv[2], argv + 3);
    std::fprintf(stderr,
                 "usage: bench_process_probe idle SETTLE WINDOW COUNT PROGRAM [ARGS...]\n"
                 "       bench_process_probe start FOLDER PROGRAM [ARGS...]\n");
    return 2;
}
