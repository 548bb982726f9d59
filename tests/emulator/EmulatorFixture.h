// SPDX-License-Identifier: MIT
// Each test gets a fresh state folder, a frozen emulator clock and the demo logger, reached
// through the program's own loader and through the built qm471-emu.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/LibraryDevice.h"
#include "support/ToolRunner.h"
#include "support/FileBytes.h"

// The moment every test starts at: 2023-11-14 22:13:20 UTC.
constexpr uint32_t kStart = 1700000000;
constexpr uint32_t kDemoRecords = 842;

struct RawRecord {
    float temperature;
    float humidity;
    uint32_t flags;
    uint32_t timeStamp;
};

inline std::vector<RawRecord> ParseRecords(const std::vector<uint8_t> &bytes) {
    std::vector<RawRecord> records(bytes.size() / 16);
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::memcpy(&records[i].temperature, &bytes[i * 16], 4);
        std::memcpy(&records[i].humidity, &bytes[i * 16 + 4], 4);
        std::memcpy(&records[i].flags, &bytes[i * 16 + 8], 4);
        std::memcpy(&records[i].timeStamp, &bytes[i * 16 + 12], 4);
    }
    return records;
}

// The configuration record as bytes, so a failing comparison shows where they differ.
inline std::vector<uint8_t> ConfigBytes(const LoggerConfigRecord &config) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(&config);
    return {bytes, bytes + sizeof config};
}

inline std::string ReadFileBytes(const std::filesystem::path &path) {
    const std::vector<uint8_t> bytes = FileBytes(path);
    return {bytes.begin(), bytes.end()};
}

class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qm471-emu-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        setenv("QM471_EMU_STATE", (m_folder / "state").c_str(), 1);
        Tool({"clock", "freeze", std::to_string(kStart)});
        Tool({"reset"});
        ASSERT_TRUE(device.IsLoaded());
    }

    void TearDown() override {
        unsetenv("QM471_EMU_STATE");
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path StateFolder() const { return m_folder / "state"; }
    std::filesystem::path Scratch(const std::string &name) const { return m_folder / name; }

    // Runs the tool and expects it to succeed; returns its output.
    std::string Tool(const std::vector<std::string> &args) {
        const ToolResult result = RunTool(args);
        EXPECT_EQ(result.exitCode, 0) << "qm471-emu " << testing::PrintToString(args) << ": " << result.err;
        return result.out;
    }

    // The value of one "name: value" line of `qm471-emu status`.
    std::string StatusLine(const std::string &name) {
        const std::string status = Tool({"status"});
        const std::string prefix = name + ": ";
        for (std::size_t at = 0; at < status.size();) {
            const std::size_t end = status.find('\n', at);
            const std::string line = status.substr(at, end - at);
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
            at = end == std::string::npos ? status.size() : end + 1;
        }
        ADD_FAILURE() << "status has no line " << name;
        return {};
    }

    LoggerConfigRecord ReadConfig() {
        LoggerConfigRecord config{};
        EXPECT_EQ(device.LoggerOpen(), 0);
        EXPECT_NE(device.LoggerReadConfig(&config), 0);
        device.LoggerClose();
        return config;
    }

    // Everything recorded, read the way a download does: open, size, chunks of 8192, close.
    std::vector<uint8_t> Download() { return Download(device); }
    static std::vector<uint8_t> Download(Device &from) {
        EXPECT_EQ(from.LoggerOpen(), 0);
        uint32_t size = 0;
        EXPECT_NE(from.LoggerGetRecordSize(&size), 0);
        std::vector<uint8_t> bytes(size);
        for (uint32_t offset = 0; offset < size;) {
            const uint16_t chunk = static_cast<uint16_t>(std::min<uint32_t>(8192, size - offset));
            const uint16_t got = from.LoggerReadRecords(bytes.data() + offset, offset, chunk);
            if (got == 0) {
                ADD_FAILURE() << "read at " << offset << " failed";
                break;
            }
            offset += got;
        }
        from.LoggerClose();
        return bytes;
    }

    LibraryDevice device{std::string(QM471_EXE_FOLDER) + "libRH_Temp.so"};

private:
    std::filesystem::path m_folder;
};
