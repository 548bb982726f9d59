// SPDX-License-Identifier: MIT
// The device library loaded from a file, its ten operations resolved by ordinal.
#pragma once

#include <memory>
#include <string>

#include "device/Device.h"
#include "device/LoggerAbi.h"

class LibraryDevice final : public Device {
public:
    // Loads the library at `path`, which must be a full path. A Windows DLL is loaded through the
    // wine bridge library at `bridgePath`, which starts the DLL's host in the background. When the
    // path is not a full one, or the file cannot be loaded or lacks an operation, one line naming
    // the file goes to stderr, Problem() says why, and the device behaves as if no logger were
    // attached.
    explicit LibraryDevice(const std::string &path, const std::string &bridgePath = {});
    ~LibraryDevice() override;
    LibraryDevice(const LibraryDevice &) = delete;
    LibraryDevice &operator=(const LibraryDevice &) = delete;

    bool IsLoaded() const { return m_loaded; }
    LibraryStatus Problem() const override;

    enum class Readiness { Ready, Starting, Failed };
    // A Linux library answers at once; a Windows DLL once wine has started its host, and until then
    // the device says no logger is attached.
    Readiness HostReadiness() const;
    bool Starting() const override { return HostReadiness() == Readiness::Starting; }

    int32_t LoggerIsAttached() override;
    int32_t LoggerOpen() override;
    int32_t LoggerClose() override;
    int32_t LoggerGetRecordSize(uint32_t *dwRead) override;
    uint16_t LoggerReadRecords(uint8_t *destination, uint32_t offset, uint16_t count) override;
    int32_t LoggerReadCurrent(float curVal[4]) override;
    int32_t LoggerReadConfig(LoggerConfigRecord *config) override;
    int32_t LoggerWriteConfig(LoggerConfigRecord *config) override;
    int32_t LoggerStartErase() override;
    char LoggerEraseStatus() override;

private:
    void *m_handle = nullptr;
    logger_abi::BridgeStateFn m_bridgeState = nullptr;
    logger_abi::BridgeStatusFn m_bridgeStatus = nullptr;
    std::string m_bridgePath;
    LibraryStatus m_problem;  // why loading failed
    bool m_loaded = false;
    logger_abi::IsAttachedFn m_isAttached = nullptr;
    logger_abi::OpenFn m_open = nullptr;
    logger_abi::CloseFn m_close = nullptr;
    logger_abi::GetRecordSizeFn m_getRecordSize = nullptr;
    logger_abi::ReadRecordsFn m_readRecords = nullptr;
    logger_abi::ReadCurrentFn m_readCurrent = nullptr;
    logger_abi::ReadConfigFn m_readConfig = nullptr;
    logger_abi::WriteConfigFn m_writeConfig = nullptr;
    logger_abi::StartEraseFn m_startErase = nullptr;
    logger_abi::EraseStatusFn m_eraseStatus = nullptr;
};
