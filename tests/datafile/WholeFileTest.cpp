// SPDX-License-Identifier: MIT
// The whole-file read every library shares: what it refuses, and the size limit to the byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/WholeFile.h"

namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("qm471-wholefile-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path Write(const std::string &name, const std::string &bytes) {
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path m_folder;
};

TEST_F(WholeFileTest, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse) {
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);  // would block a plain read
    struct Case {
        const char *name;
        fs::path path;
        std::size_t maxBytes;
        WholeFile::Outcome outcome;
        std::string bytes;
    };
    const Case cases[] = {
        {"exactly the limit", Write("five", "12345"), 5, WholeFile::Outcome::kRead, "12345"},
        {"empty", Write("empty", ""), 0, WholeFile::Outcome::kRead, ""},
        {"one byte over", Write("six", "123456"), 5, WholeFile::Outcome::kTooLarge, ""},
        {"missing", m_folder / "absent", 5, WholeFile::Outcome::kMissing, ""},
        {"folder", m_folder, 5, WholeFile::Outcome::kNotRegular, ""},
        {"fifo", m_folder / "fifo", 5, WholeFile::Outcome::kNotRegular, ""},
        {"device", "/dev/zero", 5, WholeFile::Outcome::kNotRegular, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WholeFile file = ReadWholeFile(c.path, c.maxBytes);
        EXPECT_EQ(file.outcome, c.outcome);
        EXPECT_EQ(file.bytes, c.bytes);
        EXPECT_EQ(WholeFileProblem(file).empty(), c.outcome == WholeFile::Outcome::kRead);
    }
}

}  // namespace
