// SPDX-License-Identifier: MIT
// The logger closed when a step ends, whichever way it ends.
#pragma once

#include "device/Device.h"

// Closes a logger that a step has already opened (a transfer, an erase).
class LoggerCloser {
public:
    explicit LoggerCloser(Device &device) : m_device(device) {}
    ~LoggerCloser() { m_device.LoggerClose(); }
    LoggerCloser(const LoggerCloser &) = delete;
    LoggerCloser &operator=(const LoggerCloser &) = delete;

private:
    Device &m_device;
};

// Opens the logger for one step; closes it at the end only when the open succeeded.
class OpenLogger {
public:
    explicit OpenLogger(Device &device) : m_device(device), m_open(device.LoggerOpen() != -1) {}
    ~OpenLogger() {
        if (m_open) m_device.LoggerClose();
    }
    OpenLogger(const OpenLogger &) = delete;
    OpenLogger &operator=(const OpenLogger &) = delete;

    bool IsOpen() const { return m_open; }

private:
    Device &m_device;
    bool m_open;
};
