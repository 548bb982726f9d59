// SPDX-License-Identifier: MIT
// The built program copied into a folder whose name is not UTF-8 and started through a symbolic
// link from another folder: it must find its own folder, load the logger library from there by
// its full path and keep Setup.ini there, writing nothing where it was started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProgramFolder : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qm471-program-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        programFolder = root / "logger-\xE9" / "bin\xFF";
        startFolder = root / "start";
        runtime = root / "runtime";
        for (const fs::path &folder : {programFolder, startFolder, runtime}) fs::create_directories(folder);
        fs::permissions(runtime, fs::perms::owner_all);
        fs::copy_file(QM471_EXE_FOLDER "qm471", programFolder / "qm471");
        fs::copy_file(QM471_EXE_FOLDER "libRH_Temp.so", programFolder / "libRH_Temp.so");
        fs::create_symlink(programFolder / "qm471", startFolder / "qm471");
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(root);
    }

    // Through the link, in the start folder, offscreen, with a runtime folder of its own and the
    // emulated logger's state in its default place, beside the library.
    void Start() {
        const std::string link = startFolder / "qm471";
        const std::string errors = root / "stderr.txt";
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid > 0) return;
        if (::chdir(startFolder.c_str()) != 0 || !std::freopen(errors.c_str(), "w", stderr)) std::_Exit(126);
        ::unsetenv("QM471_EMU_STATE");
        ::unsetenv("QM471_DEVICE_LIBRARY");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::execl(link.c_str(), link.c_str(), static_cast<char *>(nullptr));
        std::_Exit(127);
    }

    std::ptrdiff_t EntriesInStartFolder() const {
        return std::distance(fs::directory_iterator(startFolder), fs::directory_iterator());
    }

    // Waits while the program runs until all `files` exist; false when it ends first, writes
    // beside the link, or the generous deadline passes.
    bool AwaitFiles(std::initializer_list<fs::path> files) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            if (EntriesInStartFolder() != 1) return false;
            bool all = true;
            for (const fs::path &file : files) all = all && fs::exists(file);
            if (all) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    fs::path root, programFolder, startFolder, runtime;
    pid_t pid = -1;
};

TEST_F(ProgramFolder, NonUtf8FolderHoldsTheLibraryAndTheSettings) {
    Start();
    // The emulated logger makes its state folder beside the library at the first call, once the
    // main window's timer asks whether a logger is attached.
    const bool started = AwaitFiles({programFolder / "Setup.ini", programFolder / "emulated-logger" / "state.txt"});
    const std::string errors = ReadText(root / "stderr.txt");
    ASSERT_TRUE(started) << errors;
    EXPECT_EQ(errors.find("logger library"), std::string::npos) << errors;
    EXPECT_NE(ReadText(programFolder / "Setup.ini").find("[LanguageType]"), std::string::npos);
    EXPECT_EQ(EntriesInStartFolder(), 1) << "nothing but the link in the folder it was started from";
}

}  // namespace

// A FIFO named Setup.ini would block a read for ever: the program must pass it by as unusable,
// get on to polling the logger, and leave the FIFO in place.
TEST_F(ProgramFolder, FifoInPlaceOfTheSettingsDoesNotStopTheStart) {
    const fs::path settings = programFolder / "Setup.ini";
    ASSERT_EQ(::mkfifo(settings.c_str(), 0644), 0);
    Start();
    const bool started = AwaitFiles({programFolder / "emulated-logger" / "state.txt"});
    ASSERT_TRUE(started) << ReadText(root / "stderr.txt");
    EXPECT_EQ(fs::status(settings).type(), fs::file_type::fifo);
}

// The language stored in a non-UTF-8 folder is found and kept, every byte of the file with it.
TEST_F(ProgramFolder, StoredSettingsAreReadWhereverTheFolderIs) {
    const std::string stored = "; r\xE9glages\r\n[LanguageType]\r\nLoggerLanguage=1\r\nreportLanguage=1\r\n";
    std::ofstream(programFolder / "Setup.ini", std::ios::binary) << stored;
    Start();
    const bool started = AwaitFiles({programFolder / "emulated-logger" / "state.txt"});
    ASSERT_TRUE(started) << ReadText(root / "stderr.txt");
    EXPECT_EQ(ReadText(programFolder / "Setup.ini"), stored);
}
