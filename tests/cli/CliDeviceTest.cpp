// SPDX-License-Identifier: MIT
// qm471-cli device: the stored choice of library, made and forgotten by a copy of the program in a
// folder of its own (the choice is kept beside a program whose folder can be written), and the
// check run against the emulated logger's library.
#include <QJsonDocument>
#include <QJsonObject>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/CliFixture.h"
#include "support/ScopedVariable.h"

namespace {

namespace fs = std::filesystem;

// Wine's own version.dll, a Windows DLL that is no device library.
const std::string kSystemDll = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/version.dll";

// Runs the device commands of a private copy of the program and checks their exit codes, their
// text and the file that holds the stored choice. The fixture copies the program and the emulated
// logger's library into a temporary folder, and the tests run that copy through Device() and
// Show(), so nothing is stored beside the built program. Expected text is put together from the
// same folder string that the copy is started with. Where a test needs QM471_DEVICE_LIBRARY set, a
// scoped object sets it, and its place in the test decides which runs see it.
std::string Content(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class CliDeviceTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // Checked before anything is copied: a folder that could not be made has an empty path,
        // and Folder() would then be "/", so the copies would go to the root.
        ASSERT_TRUE(program.isValid());
        for (const char *file : {"qm471-cli", "libRH_Temp.so"})
            fs::copy_file(std::string(QM471_EXE_FOLDER) + file, Folder() + file);
    }

    // Ends in a slash, so a file name can be appended directly here and in the expected texts.
    std::string Folder() const { return program.path().toStdString() + "/"; }
    std::string ChoiceFile() const { return Folder() + "device-library"; }
    // Takes its arguments by value because it puts "device" in front of them: {"use", path} is run
    // as "device use path".
    ToolResult Device(std::vector<std::string> args) const {
        args.insert(args.begin(), "device");
        return RunProgram(Folder() + "qm471-cli", args);
    }
    ToolResult Show() const { return Device({"show"}); }

    QTemporaryDir program;
    // Keeps the variable unset for the length of a test. A value from the tester's own environment
    // would come before the stored choice and change what Show() prints.
    ScopedVariable noVariable{"QM471_DEVICE_LIBRARY", std::nullopt};
};

TEST_F(CliDeviceTest, UseStoresTheLibraryForEveryCommandAndResetForgetsIt) {
    // Expected twice more below: each reset must end by showing this same state again.
    const std::string emulated = "library:    " + Folder() + "libRH_Temp.so\n" +
                                 "chosen by:  the emulated logger beside the program (nothing stored, no "
                                 "QM471_DEVICE_LIBRARY)\n" +
                                 "kind:       Linux library, loaded as it is\n";
    EXPECT_EQ(Show().out, emulated);

    // A vendor's library in a folder whose name is not UTF-8, given as a path from the working folder.
    const fs::path vendor = fs::path(File("vendor-\xE9\xFF")) / "libvendor.so";
    fs::create_directories(vendor.parent_path());
    fs::copy_file(Folder() + "libRH_Temp.so", vendor);
    // The argument is relative to the working folder, yet the stored line must begin with a slash.
    // A relative path stored as typed would name another file when the program is started from
    // elsewhere.
    const ToolResult used = Device({"use", fs::relative(vendor).string()});
    ASSERT_EQ(used.exitCode, 0) << used.err;
    const std::string stored = Content(ChoiceFile());
    // An assertion, since front() and back() on an empty string are undefined.
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.front(), '/');
    EXPECT_EQ(stored.back(), '\n');
    // Compares the files themselves and not their spelling, after the closing newline is cut off.
    EXPECT_TRUE(fs::equivalent(stored.substr(0, stored.size() - 1), vendor));
    // The stored text brings its own newline, so none is written before "chosen by".
    EXPECT_EQ(Show().out, "library:    " + stored + "chosen by:  the stored choice in " + ChoiceFile() +
                              "\nkind:       Linux library, loaded as it is\n");
    {
        // Lives only in this block. Once it ends, the stored choice decides again, which the
        // status run below depends on.
        ScopedVariable variable("QM471_DEVICE_LIBRARY", Folder() + "libRH_Temp.so");
        EXPECT_NE(Show().out.find("chosen by:  the variable QM471_DEVICE_LIBRARY\n"
                                  "            (it comes before the stored choice in " +
                                  ChoiceFile() + ")\n"),
                  std::string::npos);
    }

    // Without the library beside it, a command still reaches the logger: through the stored one.
    fs::remove(Folder() + "libRH_Temp.so");
    EXPECT_EQ(RunProgram(Folder() + "qm471-cli", {"status"}).exitCode, 0);
    // Put back before the reset, whose expected output names this library as the one in use.
    fs::copy_file(std::string(QM471_EXE_FOLDER) + "libRH_Temp.so", Folder() + "libRH_Temp.so");

    const ToolResult reset = Device({"reset"});
    EXPECT_EQ(reset.exitCode, 0);
    EXPECT_EQ(reset.out, "forgot the stored choice (" + ChoiceFile() + ")\n" + emulated);
    EXPECT_FALSE(fs::exists(ChoiceFile()));
    // The first reset removed the file, so the second has nothing to forget and says so, but still
    // shows the library in use.
    EXPECT_EQ(Device({"reset"}).out, "there is no stored choice to forget\n" + emulated);
}

TEST_F(CliDeviceTest, UseRefusesWhatNoProgramCouldLoadAndStoresNothing) {
    std::ofstream(File("RH_Temp.dll")) << "a text file named like a DLL\n";
    const struct {
        std::string path, line;
    } cases[] = {
        {"/nonexistent/RH_Temp.dll", "/nonexistent/RH_Temp.dll does not exist"},
        {File("RH_Temp.dll"), File("RH_Temp.dll") + " is neither a Linux library nor a Windows DLL"},
        {files.path().toStdString(), files.path().toStdString() + " is not a file"},
    };
    for (const auto &c : cases) {
        const ToolResult refused = Device({"use", c.path});
        EXPECT_EQ(refused.exitCode, 1) << c.path;
        EXPECT_EQ(refused.err, "qm471-cli: " + c.line + "\n");
        EXPECT_EQ(refused.out, "");
    }
    // A Windows DLL, but a system one: its ordinals 1 to 13 are other functions, under their names.
    if (fs::exists(kSystemDll)) {
        const ToolResult refused = Device({"use", kSystemDll});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, "qm471-cli: " + kSystemDll +
                                   " is not a device library: it exports none of the logger's ten operations by "
                                   "ordinal (1, 2, 3, 6, 7, 8, 9, 10, 12, 13); the choice is left as it was\n");
    }
    EXPECT_FALSE(fs::exists(ChoiceFile()));
    // The test DLL exports the ten by ordinal alone: taken.
    if (fs::exists(TEST_LIBRARY_DIR "/CrashingLogger.dll")) {
        EXPECT_EQ(Device({"use", TEST_LIBRARY_DIR "/CrashingLogger.dll"}).exitCode, 0);
    }
}

// A library the programs cannot use is not an unplugged logger: its own status and its reason, in
// JSON with the kind's name a script can rely on.
TEST_F(CliDeviceTest, ALibraryThatCannotBeUsedIsSaidSoNotTakenForNoLogger) {
    const std::string notALogger = TEST_LIBRARY_DIR "/libtest_not_a_logger.so";
    const struct {
        std::string library, kind, problem;
    } cases[] = {
        {notALogger, "not-a-device-library",
         "the logger library " + notALogger + " is not a device library: it offers none of the logger's ten operations"},
        {TEST_LIBRARY_DIR "/libtest_logger_without_13.so", "operation-missing",
         "the logger library " TEST_LIBRARY_DIR "/libtest_logger_without_13.so is not a device library: it lacks "
         "operation 13 (LoggerEraseStatus)"},
        // Wine's own version.dll: all the ordinals, none of them the logger's operations.
        {kSystemDll, "not-a-device-library",
         "the logger library " + kSystemDll + " is not a device library: it offers none of the logger's ten operations"},
    };
    for (const auto &c : cases) {
        if (c.library == kSystemDll && !fs::exists(kSystemDll)) continue;  // wine is not installed
        ScopedVariable library("QM471_DEVICE_LIBRARY", c.library);
        const ToolResult status = Cli({"status", "--json"});
        EXPECT_EQ(status.exitCode, 5) << status.err;
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(status.out)).object();
        EXPECT_EQ(object[QStringLiteral("attached")], false);
        EXPECT_EQ(object[QStringLiteral("problem")].toString().toStdString(), c.problem) << status.out;
        EXPECT_EQ(object[QStringLiteral("problem-kind")].toString().toStdString(), c.kind) << status.out;
        EXPECT_NE(status.err.find("qm471-cli: the logger library cannot be used: " + c.problem + "\n"), std::string::npos)
            << status.err;
    }
    ScopedVariable lacking("QM471_DEVICE_LIBRARY", TEST_LIBRARY_DIR "/libtest_logger_without_13.so");
    const ToolResult download = Cli({"download", "-o", File("x.dat")});
    EXPECT_EQ(download.exitCode, 5);
    EXPECT_NE(download.err.find("qm471-cli: the logger library cannot be used: "), std::string::npos) << download.err;
    const ToolResult check = Device({"check"});
    EXPECT_EQ(check.exitCode, 5);
    EXPECT_NE(check.out.find("\nlogger:     the library cannot be used: "), std::string::npos) << check.out;
}

TEST_F(CliDeviceTest, CheckAsksTheLoggerThroughTheLibraryTheProgramsLoad) {
    const ToolResult attached = Device({"check"});
    EXPECT_EQ(attached.exitCode, 0) << attached.err;
    // rfind from position 0 finds the text only at the very start, so this tests that the output
    // begins with the library line.
    EXPECT_EQ(attached.out.rfind("library:    " + Folder() + "libRH_Temp.so\n", 0), 0u) << attached.out;
    EXPECT_NE(attached.out.find("\nlogger:     attached (the library answered after "), std::string::npos);

    Emu({"unplug"});
    const ToolResult unplugged = Device({"check"});
    EXPECT_EQ(unplugged.exitCode, 3);
    EXPECT_NE(unplugged.out.find("\nlogger:     not attached ("), std::string::npos) << unplugged.out;

    std::ofstream(File("notes.txt")) << "not a library\n";
    // Declared only now, so the two checks above ran with the library beside the program. A file
    // that is no library at all gives exit 1, not the 5 of a library that lacks an operation.
    ScopedVariable text("QM471_DEVICE_LIBRARY", File("notes.txt"));
    const ToolResult unusable = Device({"check"});
    EXPECT_EQ(unusable.exitCode, 1);
    EXPECT_NE(unusable.out.find("kind:       neither a Linux library nor a Windows DLL"), std::string::npos);
}

// device check with a Windows DLL under wine (ctest runs this suite again as cli_device_wine_tests,
// in the prefix the bridge's tests make): each outcome as it happened, with the time it really took.
class CliDeviceWineTest : public CliDeviceTest {
protected:
    void SetUp() override {
        if (!std::getenv("WINEPREFIX")) GTEST_SKIP() << "wine is not installed here, or this is not the wine run";
        CliDeviceTest::SetUp();
        for (const char *file : {"libRH_Temp_wine.so", "qm471-dllhost-x64.exe", "qm471-dllhost-x86.exe"})
            fs::copy_file(std::string(QM471_EXE_FOLDER) + file, Folder() + file);
    }

    // The seconds the logger line ends with: "(said after N s)" or "(the library answered after N s)".
    static double SaidSeconds(const std::string &line) {
        const std::size_t at = line.rfind(" after ");
        return at == std::string::npos ? -1 : std::stod(line.substr(at + 7));
    }
};

TEST_F(CliDeviceWineTest, CheckSaysWhatHappenedAndHowLongItTook) {
    const fs::path othersPrefix = fs::path(File("others-prefix"));
    fs::create_directories(othersPrefix);
    ASSERT_EQ(::chown(othersPrefix.c_str(), getuid() + 1, getgid()), 0) << "the tests run as root in CI";
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> variables;
        int status;
        std::string logger;  // the logger line holds this
        double atLeast;      // seconds the answer cannot have come before
    } cases[] = {
        {"answers", {}, 0, "logger:     attached (the library answered after ", 0},
        {"crashes in its first call",
         {{"QM471_TEST_CRASH", "LoggerIsAttached"}},
         5,
         "crashed in LoggerIsAttached with exception 0xc0000005 (access violation)",
         0},
        {"hangs in its first call",
         {{"QM471_TEST_HANG", "LoggerIsAttached"}, {"QM471_BRIDGE_CALL_SECONDS", "2"}},
         5,
         "did not answer LoggerIsAttached within 2 s",
         2},
        {"another user's prefix", {{"WINEPREFIX", othersPrefix.string()}}, 1, "logger:     cannot be reached: wine cannot use this prefix", 0},
        {"a system DLL", {{"QM471_DEVICE_LIBRARY", kSystemDll}}, 5,
         "library:    not a device library: it exports none of the logger's ten operations", 0},
    };
    for (const auto &c : cases) {
        if (c.name == std::string("a system DLL") && !fs::exists(kSystemDll)) continue;
        std::vector<std::unique_ptr<ScopedVariable>> variables;
        variables.push_back(std::make_unique<ScopedVariable>("QM471_DEVICE_LIBRARY", TEST_LIBRARY_DIR "/CrashingLogger.dll"));
        for (const auto &[name, value] : c.variables) variables.push_back(std::make_unique<ScopedVariable>(name.c_str(), value));
        const auto start = std::chrono::steady_clock::now();
        const ToolResult check = Device({"check"});
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(check.exitCode, c.status) << c.name << "\n" << check.out << check.err;
        const std::size_t line = check.out.find(c.logger);
        ASSERT_NE(line, std::string::npos) << c.name << ": " << check.out;
        const std::size_t asked = check.out.find("\nlogger:");
        const std::string loggerLine =
            asked == std::string::npos ? "" : check.out.substr(asked + 1, check.out.find('\n', asked + 1) - asked - 1);
        if (loggerLine.find(" after ") != std::string::npos) {
            const double said = SaidSeconds(loggerLine);
            EXPECT_GE(said, c.atLeast) << c.name << ": " << loggerLine;
            EXPECT_LE(said, wall + 0.05) << c.name << ": it cannot have taken longer than the whole check";
        }
    }
}

// A 32-bit DLL and a wine on the PATH that has no 32-bit support: Debian's `wine` with wine64 alone
// runs the 64-bit loader, which fails to start a 32-bit program and ends with status 0. Said as
// such, not as a host that never answered.
TEST_F(CliDeviceWineTest, A32BitDllMeetingAWineWithout32BitSupportIsSaidPlainly) {
    if (::access("/usr/lib/wine/wine", X_OK) == 0) GTEST_SKIP() << "this machine's wine has 32-bit support";
    const fs::path onPath = fs::path(File("bin"));
    fs::create_directories(onPath);
    std::ofstream(onPath / "wine") << "#!/bin/sh\nexec \"" QM471_WINE_LOADER "\" \"$@\"\n";
    fs::permissions(onPath / "wine", fs::perms::owner_all);
    const ScopedVariable path("PATH", onPath.string() + ":" + std::getenv("PATH"));
    const ScopedVariable library("QM471_DEVICE_LIBRARY", TEST_LIBRARY_DIR "/CrashingLogger32.dll");
    const ToolResult check = Device({"check"});
    EXPECT_EQ(check.exitCode, 5) << check.out << check.err;
    EXPECT_NE(check.out.find("cannot run the 32-bit host program"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("this wine has no 32-bit support"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("apt install wine32:i386"), std::string::npos) << check.out;
}

// A command whose call crashes the DLL, or hangs in it, ends with the library's status and why,
// not as a logger that refused or failed.
TEST_F(CliDeviceWineTest, ACommandWhoseCallTheDllFailsInSaysSo) {
    const ScopedVariable library("QM471_DEVICE_LIBRARY", TEST_LIBRARY_DIR "/CrashingLogger.dll");
    const ScopedVariable limit("QM471_BRIDGE_CALL_SECONDS", "2");
    const std::string crashed = "qm471-cli: the logger library cannot be used: the Windows logger library crashed in ";
    const struct {
        std::vector<std::string> command;
        const char *variable;  // the fault's, naming the operation
        const char *operation;
        std::string saying;
    } cases[] = {
        {{"erase", "--yes"}, nullptr, nullptr, crashed + "LoggerStartErase with exception 0xc0000005 (access violation)"},
        {{"status"}, "QM471_TEST_CRASH", "LoggerReadCurrent", crashed + "LoggerReadCurrent with exception 0xc0000005"},
        {{"download", "-o", File("crash.dat"), "--no-archive"}, "QM471_TEST_CRASH", "LoggerReadRecords",
         crashed + "LoggerReadRecords with exception 0xc0000005"},
        {{"config", "set", "interval=90"}, "QM471_TEST_HANG", "LoggerWriteConfig",
         "qm471-cli: the logger library cannot be used: the Windows logger library did not answer LoggerWriteConfig "
         "within 2 s"},
        {{"status"}, "QM471_TEST_CRASH", "LoggerOpen", crashed + "LoggerOpen with exception 0xc0000005"},
    };
    for (const auto &c : cases) {
        const ScopedVariable fault(c.variable ? c.variable : "QM471_TEST_CRASH",
                                   c.operation ? std::optional<std::string>(c.operation) : std::nullopt);
        const ToolResult run = RunProgram(Folder() + "qm471-cli", c.command);
        EXPECT_EQ(run.exitCode, 5) << c.command[0] << ": " << run.err;
        EXPECT_NE(run.err.find(c.saying), std::string::npos) << c.command[0] << ": " << run.err;
        EXPECT_EQ(run.err.find("refused"), std::string::npos) << run.err;
    }
}

}  // namespace
