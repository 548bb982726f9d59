// SPDX-License-Identifier: MIT
#include "session/LoggerSession.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Shared with the thread, which may outlive the session when a call never returns.
struct LoggerSession::Queue {
    struct Job {
        std::function<void(Device &)> work;
        std::function<void()> answer;  // empty: nobody waits for it
        QPointer<QObject> receiver;    // touched on the interface thread only
    };

    std::mutex mutex;
    std::condition_variable asked;  // a job waits, or the session ends
    std::condition_variable done;   // a job has run
    std::deque<Job> waiting;        // asked, not yet run
    std::deque<Job> answered;       // run, answer not yet handled
    bool running = false;
    bool probing = true;  // the library's first word on itself is still being asked
    LibraryStatus problem;
    bool starting = false;
    LoggerSession *session = nullptr;  // null once the session has ended: nobody to answer
};

namespace {

void NoteLibraryState(Device &device, LibraryStatus &problem, bool &starting) {
    problem = device.Problem();
    starting = device.Starting();
}

}  // namespace

LoggerSession::LoggerSession(Device &device) : m_queue(std::make_shared<Queue>()) {
    m_queue->session = this;
    // The logger lock's claims nest per process, not per thread: with every device call on this one
    // thread, a session of the logger is never taken as held by a call on another.
    std::thread([queue = m_queue, &device] {
        LibraryStatus problem;
        bool starting = false;
        NoteLibraryState(device, problem, starting);  // what the library says of itself, from the start
        std::unique_lock lock(queue->mutex);
        queue->problem = problem;
        queue->starting = starting;
        queue->probing = false;
        queue->done.notify_all();
        for (;;) {
            queue->asked.wait(lock, [&] { return !queue->waiting.empty() || !queue->session; });
            if (queue->waiting.empty()) return;
            Queue::Job job = std::move(queue->waiting.front());
            queue->waiting.pop_front();
            queue->running = true;
            lock.unlock();
            job.work(device);
            NoteLibraryState(device, problem, starting);
            lock.lock();
            queue->running = false;
            queue->problem = problem;
            queue->starting = starting;
            if (LoggerSession *session = queue->session; session && job.answer) {
                queue->answered.push_back(std::move(job));
                QMetaObject::invokeMethod(
                    session, [session] { session->HandleAnswers(); }, Qt::QueuedConnection);
            }
            queue->done.notify_all();
        }
    }).detach();
}

LoggerSession::~LoggerSession() {
    std::unique_lock lock(m_queue->mutex);
    m_queue->session = nullptr;
    m_queue->answered.clear();
    m_queue->asked.notify_all();
    // The closes a window asked as it ended still reach the logger; a call that never returns is
    // not waited for.
    m_queue->done.wait(lock, [&] { return !m_queue->probing && m_queue->waiting.empty() && !m_queue->running; });
}

void LoggerSession::Enqueue(QObject *receiver, std::function<void(Device &)> work, std::function<void()> answer) {
    const std::lock_guard lock(m_queue->mutex);
    m_queue->waiting.push_back({std::move(work), std::move(answer), receiver});
    m_queue->asked.notify_all();
}

void LoggerSession::Send(std::function<void(Device &)> call) { Enqueue(nullptr, std::move(call), {}); }

LibraryStatus LoggerSession::LibraryProblem() const {
    const std::lock_guard lock(m_queue->mutex);
    return m_queue->problem;
}

bool LoggerSession::LibraryStarting() const {
    const std::lock_guard lock(m_queue->mutex);
    return m_queue->starting;
}

bool LoggerSession::CallInFlight() const {
    const std::lock_guard lock(m_queue->mutex);
    return !m_queue->waiting.empty() || m_queue->running || !m_queue->answered.empty();
}

// An answer may start the next call, or open a message box whose loop handles later answers: each
// job is taken off the queue before its answer runs, so every answer runs once, in order.
void LoggerSession::HandleAnswers() {
    for (;;) {
        Queue::Job job;
        {
            const std::lock_guard lock(m_queue->mutex);
            if (m_queue->answered.empty()) return;
            job = std::move(m_queue->answered.front());
            m_queue->answered.pop_front();
        }
        if (job.answer && job.receiver) job.answer();
    }
}

void LoggerSession::FinishCalls() {
    for (;;) {
        {
            std::unique_lock lock(m_queue->mutex);
            m_queue->done.wait(
                lock, [&] { return !m_queue->answered.empty() || (m_queue->waiting.empty() && !m_queue->running); });
            if (m_queue->answered.empty()) return;
        }
        HandleAnswers();
    }
}
