// SPDX-License-Identifier: MIT
// A scripted logger for window tests: answers from plain fields and queues, records every call.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/Device.h"

class FakeDevice final : public Device {
public:
    // Script. Queues are taken first, one answer per call; when empty the plain field answers.
    int32_t attached = 1;
    int32_t openResult = 0;
    std::deque<int32_t> openResults;
    int32_t readConfigResult = 1;
    LoggerConfigRecord config{};          // what a successful read delivers
    int32_t writeConfigResult = 1;
    int32_t readCurrentResult = 1;
    float current[4] = {21.0f, 50.0f, 0.0f, 0.8f};
    int32_t recordSizeResult = 1;
    std::vector<uint8_t> records;         // the recorded data
    int64_t reportedSize = -1;            // when >= 0, the size reported instead of records.size()
    std::deque<uint16_t> readReplies;     // when non-empty, the byte count each read claims
    int32_t startEraseResult = 1;
    std::deque<char> eraseReplies;
    char eraseDefault = '3';
    LibraryStatus problem;  // what Problem() says: the library cannot be used
    // The operation (its name as recorded in `calls`, without arguments) that hangs in the library
    // until ReleaseHang(); then it fails as a call its time limit ended does: no logger, and a reason.
    std::string hangIn;
    bool starting = false;  // what Starting() says: the library has not started yet

    // Record.
    std::vector<std::string> calls;
    std::vector<LoggerConfigRecord> written;
    int openCount = 0;
    int closeCount = 0;
    bool isOpen = false;

    // Blocks until a call hangs in `hangIn`.
    void WaitUntilHanging() {
        std::unique_lock lock(m_hang->mutex);
        m_hang->changed.wait(lock, [&] { return m_hang->hanging; });
    }
    // Lets the hanging call (or the next one) end.
    void ReleaseHang() {
        const std::lock_guard lock(m_hang->mutex);
        m_hang->released = true;
        m_hang->changed.notify_all();
    }

    int32_t LoggerIsAttached() override {
        calls.push_back("IsAttached");
        if (Hangs("IsAttached")) return 0;
        return attached;
    }
    int32_t LoggerOpen() override {
        calls.push_back("Open");
        if (Hangs("Open")) return -1;
        int32_t result = openResult;
        if (!openResults.empty()) {
            result = openResults.front();
            openResults.pop_front();
        }
        if (result != -1) {
            ++openCount;
            isOpen = true;
        }
        return result;
    }
    int32_t LoggerClose() override {
        calls.push_back("Close");
        if (Hangs("Close")) return 0;
        ++closeCount;
        isOpen = false;
        return 1;
    }
    int32_t LoggerGetRecordSize(uint32_t *dwRead) override {
        calls.push_back("GetRecordSize");
        if (Hangs("GetRecordSize")) return 0;
        if (recordSizeResult == 0) return 0;
        *dwRead = reportedSize >= 0 ? static_cast<uint32_t>(reportedSize) : static_cast<uint32_t>(records.size());
        return recordSizeResult;
    }
    uint16_t LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) override {
        calls.push_back("ReadRecords(" + std::to_string(offset) + "," + std::to_string(count) + ")");
        if (Hangs("ReadRecords")) return 0;
        std::size_t available = offset < records.size() ? records.size() - offset : 0;
        std::size_t delivered = std::min<std::size_t>(count, available);
        if (!readReplies.empty()) {
            delivered = std::min<std::size_t>(delivered, readReplies.front());
            uint16_t claimed = readReplies.front();
            readReplies.pop_front();
            if (delivered) std::memcpy(destination, records.data() + offset, delivered);
            return claimed;
        }
        if (delivered) std::memcpy(destination, records.data() + offset, delivered);
        return static_cast<uint16_t>(delivered);
    }
    int32_t LoggerReadCurrent(float curVal[4]) override {
        calls.push_back("ReadCurrent");
        if (Hangs("ReadCurrent")) return 0;
        if (readCurrentResult) std::memcpy(curVal, current, sizeof current);
        return readCurrentResult;
    }
    int32_t LoggerReadConfig(LoggerConfigRecord *out) override {
        calls.push_back("ReadConfig");
        if (Hangs("ReadConfig")) return 0;
        if (readConfigResult) *out = config;
        return readConfigResult;
    }
    int32_t LoggerWriteConfig(LoggerConfigRecord *in) override {
        calls.push_back("WriteConfig");
        if (Hangs("WriteConfig")) return 0;
        written.push_back(*in);
        return writeConfigResult;
    }
    int32_t LoggerStartErase() override {
        calls.push_back("StartErase");
        if (Hangs("StartErase")) return 0;
        return startEraseResult;
    }
    char LoggerEraseStatus() override {
        calls.push_back("EraseStatus");
        if (Hangs("EraseStatus")) return '0';
        if (eraseReplies.empty()) return eraseDefault;
        char reply = eraseReplies.front();
        eraseReplies.pop_front();
        return reply;
    }
    bool Starting() const override { return starting; }
    LibraryStatus Problem() const override {
        const std::lock_guard lock(m_hang->mutex);
        return problem;
    }

    // A configuration of the supported model, as a logger fresh from the factory would report it.
    static LoggerConfigRecord QM471Config() {
        LoggerConfigRecord c{};
        std::memcpy(c.modelCode, "QM471", 5);
        c.intervalSeconds = 300;
        c.temperatureUnit = 1;
        c.highHumidityLimit = 80;
        c.lowHumidityLimit = 20;
        c.highTemperatureLimit = 30;
        c.lowTemperatureLimit = 10;
        return c;
    }

private:
    struct Hang {
        std::mutex mutex;
        std::condition_variable changed;
        bool hanging = false;
        bool released = false;
    };

    // True when `operation` is the one that hangs: it has hung and been released.
    bool Hangs(const char *operation) {
        if (hangIn != operation) return false;
        std::unique_lock lock(m_hang->mutex);
        m_hang->hanging = true;
        m_hang->changed.notify_all();
        m_hang->changed.wait(lock, [&] { return m_hang->released; });
        m_hang->hanging = false;
        m_hang->released = false;
        hangIn.clear();
        attached = 0;
        problem = LibraryStatus::InCall(LibraryProblem::kCallTimedOut, "Logger" + std::string(operation), 30);
        return true;
    }

    std::shared_ptr<Hang> m_hang = std::make_shared<Hang>();
};
