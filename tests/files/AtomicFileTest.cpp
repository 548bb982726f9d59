// SPDX-License-Identifier: MIT
// What the atomic writer refuses and what it leaves behind: another user's link in a shared folder,
// a write onto an input, a process killed while writing, and temporaries a killed process left.
// The writer's everyday behaviour (links of the user's own, modes, failures) is tested with the
// data file it writes, in tests/datafile.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "files/WriteTarget.h"
#include "support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::span<const uint8_t> Bytes(const std::string &text) {
    return {reinterpret_cast<const uint8_t *>(text.data()), text.size()};
}

std::string Text(const fs::path &path) {
    const std::vector<uint8_t> bytes = FileBytes(path);
    return {bytes.begin(), bytes.end()};
}

std::set<std::string> NamesIn(const fs::path &folder) {
    std::set<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qm471-atomic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path Write(const fs::path &relative, const std::string &text) const {
        const fs::path path = m_folder / relative;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path m_folder;
};

// The kernel's protected-symlinks rule, kept whatever the system's own setting: /tmp is such a
// folder, and root writing there through a link another user planted would replace root's file.
TEST_F(AtomicFileTest, ALinkInASharedStickyFolderIsFollowedOnlyWhereTheKernelWould) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link owned by another user can only be made by root";
    const uid_t me = ::geteuid();
    const struct {
        const char *name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky folder anyone may write to", 01777, me, kNobody, false},
        {"the user's own link there", 01777, me, me, true},
        {"the folder owner's link there", 01777, kNobody, kNobody, true},
        {"another user's link in a sticky folder of a group", 01770, me, kNobody, true},
        {"another user's link in a folder without the sticky bit", 0777, me, kNobody, true},
    };
    const fs::path victim = Write("victim", "root's own file");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path shared = m_folder / "shared";
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        fs::create_symlink(victim, shared / "out.csv");
        ASSERT_EQ(::lchown((shared / "out.csv").c_str(), c.linkOwner, 0), 0);

        std::error_code error;
        EXPECT_EQ(WriteFileAtomically(shared / "out.csv", Bytes("export"), error), c.followed);
        EXPECT_EQ(Text(victim), c.followed ? "export" : "root's own file");
        if (!c.followed) {
            EXPECT_EQ(error, WriteRefusal::kForeignLink);
            EXPECT_EQ(NamesIn(shared), std::set<std::string>{"out.csv"});
        }
        std::ofstream(victim, std::ios::trunc) << "root's own file";
        fs::remove_all(shared);
    }
}

// A link to a folder is a link like any other, wherever it stands in the path.
TEST_F(AtomicFileTest, AnotherUsersLinkToAFolderInASharedFolderIsNotFollowedEither) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link owned by another user can only be made by root";
    fs::create_directory(m_folder / "private");
    const fs::path shared = m_folder / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    fs::create_symlink(m_folder / "private", shared / "reports");
    ASSERT_EQ(::lchown((shared / "reports").c_str(), kNobody, 0), 0);

    std::error_code error;
    EXPECT_FALSE(WriteFileAtomically(shared / "reports" / "out.csv", Bytes("export"), error));
    EXPECT_EQ(error, WriteRefusal::kForeignLink);
    EXPECT_TRUE(fs::is_empty(m_folder / "private"));
}

// However the name reaches the input, the input stays as it was.
TEST_F(AtomicFileTest, AWriteOntoAnInputIsRefusedAndTouchesNothing) {
    const fs::path input = Write("run.dat", "the data");
    fs::create_directory(m_folder / "sub");
    fs::create_symlink("run.dat", m_folder / "link.dat");
    fs::create_hard_link(input, m_folder / "hard.dat");
    for (const fs::path &output : {input, m_folder / "link.dat", m_folder / "sub" / ".." / "run.dat",
                                   m_folder / "hard.dat", fs::relative(input, fs::current_path())}) {
        SCOPED_TRACE(output.string());
        std::error_code error;
        EXPECT_FALSE(WriteFileAtomically(output, Bytes("csv"), error, {input}));
        EXPECT_EQ(error, WriteRefusal::kOntoInput);
        EXPECT_EQ(Text(input), "the data");
    }
    EXPECT_EQ(NamesIn(m_folder), (std::set<std::string>{"run.dat", "link.dat", "hard.dat", "sub"}));
    std::error_code error;
    EXPECT_TRUE(WriteFileAtomically(m_folder / "run.csv", Bytes("csv"), error, {input}));
}

TEST_F(AtomicFileTest, TwoNamesAreTheSameTargetWhenTheyLeadToOneFileOrOneNewName) {
    Write("a.dat", "a");
    Write("b.dat", "b");
    fs::create_directory(m_folder / "sub");
    fs::create_symlink("a.dat", m_folder / "link-a.dat");
    fs::create_symlink("new.dat", m_folder / "link-new.dat");
    fs::create_hard_link(m_folder / "a.dat", m_folder / "hard-a.dat");
    const struct {
        const char *first;
        const char *second;
        bool same;
    } cases[] = {
        {"a.dat", "a.dat", true},          {"a.dat", "sub/../a.dat", true},     {"a.dat", "link-a.dat", true},
        {"a.dat", "hard-a.dat", true},     {"new.dat", "sub/../new.dat", true}, {"new.dat", "link-new.dat", true},
        {"a.dat", "b.dat", false},         {"new.dat", "other.dat", false},     {"new.dat", "sub/new.dat", false},
        {"a.dat", "missing/a.dat", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SameWriteTarget(m_folder / c.first, m_folder / c.second), c.same) << c.first << " " << c.second;
        EXPECT_EQ(SameWriteTarget(m_folder / c.second, m_folder / c.first), c.same) << c.second << " " << c.first;
    }
}

// Whether `pid` has a file open in `folder`, other than the folder itself.
bool HasFileOpenIn(pid_t pid, const fs::path &folder) {
    std::error_code error;
    for (const fs::directory_entry &fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(fd.path(), error);
        if (!error && target.parent_path() == folder) return true;
    }
    return false;
}

// Killed while the bytes go out, the writer leaves nothing: its file has no name until it is whole.
TEST_F(AtomicFileTest, AProcessKilledWhileWritingLeavesNoFile) {
    const std::string big(std::size_t{64} << 20, 'x');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteFileAtomically(m_folder / "out.dat", Bytes(big));
        ::pause();
        std::_Exit(0);
    }
    while (!HasFileOpenIn(child, m_folder) && !fs::exists(m_folder / "out.dat")) ::usleep(100);
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    // Killed before the write was done (64 MiB take far longer than the polling): no file at all.
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{});
}

// A temporary named only for the moment of a rename can still be left by a kill at that moment:
// the next write into the folder removes those whose process is gone, and only those of ours.
TEST_F(AtomicFileTest, TemporariesOfProcessesThatAreGoneAreRemovedByTheNextWrite) {
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) std::_Exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string stale = ".qm471-" + std::to_string(gone) + "-0.tmp";
    const std::string running = ".qm471-" + std::to_string(::getppid()) + "-0.tmp";
    Write(stale, "left by a killed download");
    Write(running, "another program's write in progress");
    Write(".qm471-notes.tmp", "not one of ours");
    Write(".qm471-" + std::to_string(gone) + "-0.tmp.bak", "not one of ours either");

    ASSERT_TRUE(WriteFileAtomically(m_folder / "run.dat", Bytes("data")));
    EXPECT_EQ(NamesIn(m_folder), (std::set<std::string>{"run.dat", running, ".qm471-notes.tmp",
                                                        ".qm471-" + std::to_string(gone) + "-0.tmp.bak"}));
}

// A file written in parts replaces the old one only when committed: dropped before, or failing on
// the way, it leaves the old file as it was and nothing beside it.
TEST_F(AtomicFileTest, AFileWrittenInPartsIsPutInPlaceOnlyWhenCommitted) {
    const fs::path path = Write("out.csv", "the old export");
    std::error_code error;
    {
        AtomicFileWriter dropped;
        ASSERT_TRUE(dropped.Open(path, error));
        ASSERT_TRUE(dropped.Write(Bytes("part one, "), error));
        EXPECT_EQ(Text(path), "the old export");
    }
    EXPECT_EQ(Text(path), "the old export");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"out.csv"});

    AtomicFileWriter committed;
    ASSERT_TRUE(committed.Open(path, error));
    for (const char *part : {"part one, ", "part two"}) ASSERT_TRUE(committed.Write(Bytes(part), error));
    ASSERT_TRUE(committed.Commit(error)) << error.message();
    EXPECT_EQ(Text(path), "part one, part two");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"out.csv"});
    // Once committed, the writer holds no file any more.
    EXPECT_FALSE(committed.Write(Bytes("more"), error));
    EXPECT_EQ(Text(path), "part one, part two");
}

}  // namespace
