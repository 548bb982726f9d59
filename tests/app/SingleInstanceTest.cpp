// SPDX-License-Identifier: MIT
// A second start hands over to the running program, which brings its window to the front.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/SingleInstance.h"
#include "device/FileLock.h"
#include "support/ScopedVariable.h"

namespace {

// The second start blocks on its socket, so it runs beside the event loop of the first.
bool HandOverFromAnotherThread(const QString &path) {
    // The path is captured by value, so the thread holds its own copy.
    auto second = std::async(std::launch::async, [path] { return SingleInstance(path).HandOverToRunning(); });
    // Waiting this way keeps events running in this thread, which the first instance needs in
    // order to answer. The zero-second wait only polls; calling get() straight away would block
    // the loop and leave the second start without its answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                10000));
    // After a timeout this still blocks until the thread ends, as the failed expectation above
    // does not return.
    return second.get();
}

// What a crashed run leaves: a socket file nobody listens on.
void LeaveStaleSocket(const QString &path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zero-filled so that the path copied in below ends with a null byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    // Strictly less, which leaves room for that null byte. An ASSERT here returns from this helper
    // only, and the calling test goes on.
    ASSERT_LT(static_cast<std::size_t>(bytes.size()), sizeof address.sun_path);
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    // Binding creates the socket file. There is no listen() call, so a connection to it is
    // refused.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Closing the descriptor does not remove the file, and that leftover file is what the test
    // needs.
    close(fd);
}

TEST(SingleInstanceTest, TheSecondStartAsksTheRunningOneToComeToTheFront) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("qm471-_0.socket"));
    EXPECT_FALSE(HandOverFromAnotherThread(path)) << "nobody runs yet";

    // Placed before Listen() so that the first instance finds the path already occupied.
    LeaveStaleSocket(path);
    SingleInstance first(path);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    ASSERT_TRUE(first.Listen()) << "a socket a crashed run left is taken over";
    EXPECT_TRUE(HandOverFromAnotherThread(path));
    // Repeated to show that the first instance goes on listening after one hand-over; each of the
    // two must raise its own signal.
    EXPECT_TRUE(HandOverFromAnotherThread(path));
    EXPECT_EQ(activations.count(), 2);
}

TEST(SingleInstanceTest, WithoutADisplayOrAPlaceThereIsNoHandOver) {
    // An empty path stands for having no place to put a socket, so both calls must report failure.
    SingleInstance nowhere{QString()};
    EXPECT_FALSE(nowhere.Listen());
    EXPECT_FALSE(nowhere.HandOverToRunning());

    const ScopedVariable noWayland("WAYLAND_DISPLAY", std::nullopt);
    const ScopedVariable noX("DISPLAY", std::nullopt);
    EXPECT_TRUE(SingleInstanceSocketPath().isEmpty());
    // With WAYLAND_DISPLAY still unset the name comes from DISPLAY, and its colon becomes an
    // underscore: "host:10.0" gives "host_10.0".
    const ScopedVariable x("DISPLAY", std::string("host:10.0"));
    EXPECT_TRUE(SingleInstanceSocketPath().endsWith(QStringLiteral("/qm471-host_10.0.socket")))
        << SingleInstanceSocketPath().toStdString();
}

// --help and --version answer at once, even while the program runs and with no display.
TEST(SingleInstanceTest, HelpAndVersionAnswerWhileTheProgramRuns) {
    // Holding this lock in the test process plays the part of a running program while the child
    // process starts.
    FileLock running(RuntimeFilePath("qm471.lock"));
    ASSERT_EQ(running.Take(std::chrono::milliseconds{0}), FileLock::Result::Taken);
    for (const char *option : {"--version", "--help"}) {
        QProcess program;
        // The child gets an edited copy, so the test's own environment stays as it is. The
        // platform setting is removed along with the display, so that an inherited one cannot
        // stand in for it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        // The folder macro is joined to the name as adjacent string literals, so it has to be a
        // literal that ends with a slash.
        program.start(QStringLiteral(QM471_EXE_FOLDER "qm471"), {QString::fromLatin1(option)});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << option;
        const QByteArray out = program.readAllStandardOutput();
        // Converting one side to std::string compares the text; two plain char pointers would
        // compare addresses.
        EXPECT_TRUE(out.startsWith(option == std::string("--version") ? "qm471 " : "Usage: qm471")) << out.constData();
    }
}

}  // namespace
