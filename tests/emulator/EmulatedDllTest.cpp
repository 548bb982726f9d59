// SPDX-License-Identifier: MIT
// The emulated logger as RH_Temp.dll, run under wine through the bridge, is the same logger as
// libRH_Temp.so: one state folder, the same answers and bytes, the same files left behind.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "emulator/EmulatorFixture.h"
#include "support/ScopedVariable.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kDll = QM471_EXE_FOLDER "RH_Temp.dll";
const std::string kBridge = QM471_EXE_FOLDER "libRH_Temp_wine.so";

// Waits for the bridge's host to answer, or to have failed for good.
LibraryDevice::Readiness WaitForHost(LibraryDevice &device) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (device.HostReadiness() == LibraryDevice::Readiness::Starting && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    return device.HostReadiness();
}

// A short fingerprint of bytes handed back, so a transcript line shows which call differed.
std::string Digest(const void *bytes, std::size_t size) {
    uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const uint8_t *>(bytes)[i]) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// One pass over the ten operations as a download, a settings change and an erase make them: every
// answer and every byte handed back, one line per call. Each call is made before its out-parameter
// is looked at.
std::vector<std::string> Walk(Device &device) {
    std::vector<std::string> lines;
    const auto say = [&lines](const std::string &call, auto answer, const std::string &handedBack = {}) {
        lines.push_back(call + " -> " + std::to_string(answer) + " " + handedBack);
    };
    say("attached", device.LoggerIsAttached());
    say("open", device.LoggerOpen());
    uint32_t size = 0xAAAAAAAA;
    int32_t answer = device.LoggerGetRecordSize(&size);
    say("size", answer, std::to_string(size));
    const std::pair<uint32_t, uint16_t> reads[] = {{0, 8192}, {8192, 8192}, {9000, 100}, {13456, 16}, {13472, 16}};
    for (const auto &[offset, count] : reads) {
        std::vector<uint8_t> buffer(8192, 0xEE);
        const uint16_t got = device.LoggerReadRecords(buffer.data(), offset, count);
        say("read " + std::to_string(offset) + "+" + std::to_string(count), got, Digest(buffer.data(), buffer.size()));
    }
    float values[4] = {-1, -2, -3, -4};
    answer = device.LoggerReadCurrent(values);
    say("current", answer, Digest(values, sizeof values));
    LoggerConfigRecord config;
    std::memset(&config, 0xEE, sizeof config);
    answer = device.LoggerReadConfig(&config);
    say("read config", answer, Digest(&config, sizeof config));
    config.passThrough1 += 1;
    answer = device.LoggerWriteConfig(&config);
    say("write config", answer, Digest(&config, sizeof config));
    say("start erase", device.LoggerStartErase());
    std::string replies;
    for (int poll = 0; poll < 20 && (replies.empty() || replies.back() == '1'); ++poll)
        replies += device.LoggerEraseStatus();
    say("erase polls", replies.size(), replies);
    size = 0xAAAAAAAA;
    answer = device.LoggerGetRecordSize(&size);
    say("size", answer, std::to_string(size));
    say("close", device.LoggerClose());
    say("attached", device.LoggerIsAttached());
    return lines;
}

std::size_t FirstDifference(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

class EmulatedDll : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        if (!std::getenv("WINEPREFIX")) GTEST_SKIP() << "wine is not installed here: the DLL cannot be run";
        // The host inherits this process's environment, the state folder's variable with it.
        dll = std::make_unique<LibraryDevice>(kDll, kBridge);
        ASSERT_TRUE(dll->IsLoaded());
        ASSERT_EQ(WaitForHost(*dll), LibraryDevice::Readiness::Ready);
    }

    // The state folder's files as the last call left them; a missing file reads as empty.
    std::vector<std::string> StateFiles() const {
        std::vector<std::string> files;
        for (const char *name : {"state.txt", "config.bin", "records.bin", "trace.log"})
            files.push_back(ReadFileBytes(StateFolder() / name));
        return files;
    }

    // Stands the frozen emulator clock `seconds` later by editing state.txt, so that the next call,
    // not the tool, brings the recording up to date.
    void ShiftFrozenClock(int64_t seconds) {
        const fs::path settings = StateFolder() / "state.txt";
        std::string text = ReadFileBytes(settings);
        const std::string frozen = "time-frozen-at=" + std::to_string(kStart);
        const auto at = text.find(frozen);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, frozen.size(), "time-frozen-at=" + std::to_string(kStart + seconds));
        std::ofstream(settings, std::ios::binary) << text;
    }

    std::unique_ptr<LibraryDevice> dll;
};

TEST_F(EmulatedDll, DownloadsTheSameBytesAsTheLinuxLibrary) {
    const std::vector<uint8_t> demo = Download(device);
    ASSERT_EQ(demo.size(), kDemoRecords * 16);
    const std::vector<uint8_t> demoThroughDll = Download(*dll);
    ASSERT_EQ(demoThroughDll.size(), demo.size());
    EXPECT_TRUE(demoThroughDll == demo) << "first difference at byte " << FirstDifference(demoThroughDll, demo);

    Tool({"records", "generate", "65536", "60"});
    ASSERT_EQ(StatusLine("records"), StatusLine("capacity")) << "the memory is full";
    const std::vector<uint8_t> full = Download(device);
    ASSERT_EQ(full.size(), 65536u * 16);
    const std::vector<uint8_t> fullThroughDll = Download(*dll);
    ASSERT_EQ(fullThroughDll.size(), full.size());
    EXPECT_TRUE(fullThroughDll == full) << "first difference at byte " << FirstDifference(fullThroughDll, full);
}

// Each case is set up afresh for each library; both must answer the same walk alike and leave the
// same files behind, the trace included.
TEST_F(EmulatedDll, EveryFaultAnswersAsTheLinuxLibraryDoes) {
    struct Case {
        const char *name;
        std::function<void()> setUp;
    };
    const auto fault = [this](const char *text) { return [this, text] { Tool({"fault", text}); }; };
    const Case cases[] = {
        {"unplugged", [this] { Tool({"unplug"}); }},
        {"open", fault("open")},
        {"read-config", fault("read-config")},
        {"write-config", fault("write-config")},
        {"read-current", fault("read-current")},
        {"record-size", fault("record-size")},
        {"erase-start", fault("erase-start")},
        {"report-size", fault("report-size=2000000")},
        {"read-fail-at", fault("read-fail-at=9000")},
        {"short-read", fault("short-read=1000")},
        {"unplug-after-reads", fault("unplug-after-reads=2")},
        {"erase-steps", fault("erase-steps=3")},
        {"erase-reply", fault("erase-reply=2")},
        {"state.txt damaged", [this] { std::ofstream(StateFolder() / "state.txt") << "plugged=maybe\n"; }},
        {"records.bin missing", [this] { fs::remove(StateFolder() / "records.bin"); }},
        {"a record falls due after a torn append",
         [this] {
             std::ofstream(StateFolder() / "records.bin", std::ios::binary | std::ios::app) << "torn append";
             ShiftFrozenClock(300);
         }},
    };
    const std::vector<std::string> healthy = Walk(device);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> walks[2];
        std::vector<std::string> files[2];
        Device *devices[2] = {&device, dll.get()};
        for (int side = 0; side < 2; ++side) {
            // A damaged state loses the clock and the trace switch: reset repairs it first.
            Tool({"reset"});
            Tool({"clock", "freeze", std::to_string(kStart)});
            Tool({"reset"});
            Tool({"trace", "on"});
            Tool({"trace", "clear"});
            c.setUp();
            walks[side] = Walk(*devices[side]);
            files[side] = StateFiles();
        }
        EXPECT_NE(walks[0], healthy) << "the case changes nothing";
        EXPECT_EQ(walks[1], walks[0]);
        EXPECT_EQ(files[1], files[0]);
    }
}

// Without $QM471_EMU_STATE both libraries keep the state in "emulated-logger" beside themselves:
// copied into one folder, they are one logger.
TEST_F(EmulatedDll, BesideEachOtherBothLibrariesShareOneState) {
    const fs::path folder = Scratch("exe");
    fs::create_directories(folder);
    fs::copy_file(kDll, folder / "RH_Temp.dll");
    fs::copy_file(std::string(QM471_EXE_FOLDER) + "libRH_Temp.so", folder / "libRH_Temp.so");
    ScopedVariable noState("QM471_EMU_STATE", std::nullopt);
    LibraryDevice linuxCopy((folder / "libRH_Temp.so").string());
    LibraryDevice dllCopy((folder / "RH_Temp.dll").string(), kBridge);
    ASSERT_EQ(WaitForHost(dllCopy), LibraryDevice::Readiness::Ready);

    const auto setPassThrough = [](Device &through, uint32_t value) {
        LoggerConfigRecord config{};
        ASSERT_EQ(through.LoggerOpen(), 0);
        ASSERT_EQ(through.LoggerReadConfig(&config), 1);
        config.passThrough1 = value;
        ASSERT_EQ(through.LoggerWriteConfig(&config), 1);
        through.LoggerClose();
    };
    const auto passThrough = [](Device &through) {
        LoggerConfigRecord config{};
        EXPECT_EQ(through.LoggerOpen(), 0);
        EXPECT_EQ(through.LoggerReadConfig(&config), 1);
        through.LoggerClose();
        return config.passThrough1;
    };
    setPassThrough(linuxCopy, 4242);
    EXPECT_EQ(passThrough(dllCopy), 4242u);
    setPassThrough(dllCopy, 777);
    EXPECT_EQ(passThrough(linuxCopy), 777u);
    EXPECT_TRUE(fs::exists(folder / "emulated-logger/state.txt"));
}

// The DLL answers a call that changes nothing from the state it kept; each change made from outside
// it, by qm471-emu or by the Linux library, must show in its very next answer, and each change it
// makes in theirs.
TEST_F(EmulatedDll, EveryChangeFromOutsideShowsInTheNextAnswer) {
    const auto recordSize = [](Device &through) {
        uint32_t size = 0;
        through.LoggerGetRecordSize(&size);
        return size;
    };
    const auto description = [](Device &through) {
        LoggerConfigRecord config{};
        through.LoggerReadConfig(&config);
        return config.passThrough1;
    };
    const auto writePassThrough = [](Device &through, uint32_t value) {
        LoggerConfigRecord config{};
        through.LoggerReadConfig(&config);
        config.passThrough1 = value;
        through.LoggerWriteConfig(&config);
    };
    ASSERT_EQ(dll->LoggerOpen(), 0);
    ASSERT_EQ(device.LoggerOpen(), 0);
    // Asked twice before each change, so that the second answer comes from what the DLL kept.
    for (int twice = 0; twice < 2; ++twice) ASSERT_EQ(recordSize(*dll), kDemoRecords * 16);

    Tool({"records", "generate", "1000", "60"});
    EXPECT_EQ(recordSize(*dll), 1000u * 16) << "records generated by qm471-emu";
    EXPECT_EQ(recordSize(*dll), 1000u * 16);

    writePassThrough(device, 4242);
    EXPECT_EQ(description(*dll), 4242u) << "a configuration the Linux library wrote";
    EXPECT_EQ(description(*dll), 4242u);
    writePassThrough(*dll, 777);
    EXPECT_EQ(description(device), 777u) << "a configuration the DLL wrote";
    EXPECT_EQ(description(*dll), 777u);

    std::vector<uint8_t> chunk(16);
    ASSERT_EQ(dll->LoggerReadRecords(chunk.data(), 0, 16), 16);
    Tool({"fault", "read-fail-at=0"});
    EXPECT_EQ(dll->LoggerReadRecords(chunk.data(), 0, 16), 0) << "a fault set by qm471-emu";
    Tool({"fault", "clear"});
    EXPECT_EQ(dll->LoggerReadRecords(chunk.data(), 0, 16), 16);

    EXPECT_EQ(dll->LoggerIsAttached(), 1);
    Tool({"unplug"});
    EXPECT_EQ(dll->LoggerIsAttached(), 0) << "unplugged by qm471-emu";
    Tool({"plug"});
    EXPECT_EQ(dll->LoggerIsAttached(), 1);
}

}  // namespace
