// SPDX-License-Identifier: MIT
// The logger as the three windows share it: its state under the names the windows use, and the one
// way they reach the device. Every device call runs on the session's own thread, one at a time in
// the order the calls were asked, and its answer comes back on the interface thread. A call the
// library never returns from holds up only the calls asked after it, never a window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "device/Device.h"
#include "device/LoggerConfig.h"

class LoggerSession : public QObject {
    Q_OBJECT
public:
    // `device` must outlive the session.
    explicit LoggerSession(Device &device);
    // Waits for the calls still asked (the closes a window asked as it ended), then ends the thread.
    // The program ends without the session while a call hangs (see CallInFlight).
    ~LoggerSession() override;
    LoggerSession(const LoggerSession &) = delete;
    LoggerSession &operator=(const LoggerSession &) = delete;

    // Runs `call(device)` on the session's thread after every call asked before it, then
    // `answer(result)` on the interface thread, unless `receiver` is gone by then.
    template <class Call, class Answer>
    void Ask(QObject *receiver, Call call, Answer answer) {
        using Result = std::invoke_result_t<Call &, Device &>;
        auto result = std::make_shared<Result>();
        Enqueue(
            receiver, [call = std::move(call), result](Device &device) mutable { *result = call(device); },
            [answer = std::move(answer), result]() mutable { answer(std::as_const(*result)); });
    }
    // A call whose answer nobody waits for, such as closing the logger as a window ends.
    void Send(std::function<void(Device &)> call);

    // Some call asked has not had its answer handled yet. A timer tick that finds one skips its
    // work, so a tick never acts on state an earlier answer is about to change.
    bool CallInFlight() const;

    // What the library said of itself after the last call that ended (asked on the session's
    // thread, since asking may wait for a call in progress): why it cannot be used, empty while it
    // can; whether it is still starting.
    LibraryStatus LibraryProblem() const;
    bool LibraryStarting() const;

    // Waits for every call asked and handles their answers now, for tests that drive a window's
    // handlers one by one. Never where the library may hang in a call.
    void FinishCalls();

    // The logger's configuration as the program holds it: filled by reads, changed by the setup window.
    LoggerConfigRecord LoggerConfig{};
    // The PC's time (seconds since 1970 UTC) when LoggerConfig's clock was last read from the logger
    // or written to it: the logger's clock has run on since.
    int64_t loggerConfigClockAt = 0;
    // 1 while the window in front takes a logger as attached.
    uint8_t loggerConnected = 0;
    // The main window's contact with the logger: 0 none yet, 1 readable, 2 failed.
    int32_t deviceState = 0;
    // Which unit the setup window's two temperature-limit edits hold: one of them is 1 after a
    // load; both 0 until the first load, and then neither unit button converts.
    uint8_t fahrenheitActive = 0;
    uint8_t celsiusActive = 0;
    // The download window's detailed status log (emptied at each opening, then only appended to),
    // and the file chosen when the last download started: its full path, and its name alone.
    QString statusLog;
    QString dataFilePath;
    QString dataFileName;

private:
    struct Queue;
    void Enqueue(QObject *receiver, std::function<void(Device &)> work, std::function<void()> answer);
    void HandleAnswers();

    std::shared_ptr<Queue> m_queue;
};
