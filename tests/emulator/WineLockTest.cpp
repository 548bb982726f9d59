// SPDX-License-Identifier: MIT
// RH_Temp.dll under wine and the Linux side (libRH_Temp.so, qm471-emu) share one state folder, so
// each must wait while the other holds the folder's lock. Wine turns the DLL's LockFileEx into a
// POSIX record lock, which flock would not see. A Windows helper takes the lock with the DLL's own
// code (Win32 file layer, state folder found the DLL's way).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/StateFiles.h"
#include "support/ToolRunner.h"

extern char **environ;

namespace {

using namespace std::chrono_literals;

// The first wine start of a fresh prefix sets the prefix up, which takes a while.
constexpr auto kWineStart = 120s;
// Far longer than wine takes to notice a released lock (it tries again every 100 ms) or to take a
// free one.
constexpr auto kWhileHeld = 1500ms;

const std::string kLockHolder = TEST_LIBRARY_DIR "qm471-emu-lock-holder.exe";

// A Windows program under wine, talking through pipes: its output read line by line, its input
// closed to tell it to finish. A program still running at the end is killed. The pipes are closed
// on exec, so that no other child (qm471-emu) keeps the input open.
class WineProgram {
public:
    explicit WineProgram(const std::string &program) {
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::string loader = QM471_WINE_LOADER;
        std::string path = program;
        char *argv[] = {loader.data(), path.data(), nullptr};
        const int failed = posix_spawn(&m_pid, loader.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        m_input = input[1];
        m_output = output[0];
        if (failed != 0) throw std::runtime_error("cannot start " + loader);
    }

    ~WineProgram() {
        CloseInput();
        close(m_output);
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // The next line the program writes, without its line end, or nullopt when none comes in time.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto end = m_pending.find('\n'); end != std::string::npos) {
                std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{m_output, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char buffer[256];
            const ssize_t got = read(m_output, buffer, sizeof buffer);
            if (got <= 0) return std::nullopt;
            m_pending.append(buffer, static_cast<std::size_t>(got));
        }
    }

    void CloseInput() {
        if (m_input >= 0) close(m_input);
        m_input = -1;
    }

    int Wait() {
        int status = 0;
        const bool ended = waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_pending;
};

class WineLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("WINEPREFIX")) GTEST_SKIP() << "wine is not installed here: the lock cannot be tested";
        ASSERT_TRUE(std::filesystem::exists(kLockHolder)) << kLockHolder << " is not built";
        char pattern[] = "/tmp/qm471-wine-lock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_state = m_folder + "/state";
        setenv("QM471_EMU_STATE", m_state.c_str(), 1);
        EnsureFolder(m_state);
    }

    void TearDown() override {
        unsetenv("QM471_EMU_STATE");
        std::filesystem::remove_all(m_folder);
    }

    std::string m_folder;
    std::string m_state;
};

TEST_F(WineLockTest, ToolWaitsWhileTheDllSideHoldsTheLock) {
    WineProgram holder(kLockHolder);
    ASSERT_EQ(holder.ReadLine(kWineStart), "trying");
    ASSERT_EQ(holder.ReadLine(kWineStart), "locked");

    const int tool = StartTool({"status"});
    const auto deadline = std::chrono::steady_clock::now() + kWhileHeld;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto ended = PollTool(tool);
        ASSERT_FALSE(ended) << "qm471-emu ran while RH_Temp.dll's side held the lock";
        usleep(20000);
    }

    holder.CloseInput();
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(WaitTool(tool), 0);
}

TEST_F(WineLockTest, DllSideWaitsWhileTheLinuxSideHoldsTheLock) {
    std::optional<FolderLock> lock(std::in_place, m_state);
    WineProgram holder(kLockHolder);
    ASSERT_EQ(holder.ReadLine(kWineStart), "trying");
    ASSERT_EQ(holder.ReadLine(kWhileHeld), std::nullopt) << "RH_Temp.dll's side locked while Linux held the lock";

    lock.reset();
    EXPECT_EQ(holder.ReadLine(kWineStart), "locked");
    holder.CloseInput();
    EXPECT_EQ(holder.Wait(), 0);
}

}  // namespace
