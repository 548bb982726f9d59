// SPDX-License-Identifier: MIT
// The application: starts the main window and ends the program when it closes.
#pragma once

#include "device/Device.h"
#include "session/LoggerSession.h"

class CQM471App {
public:
    // Names the application: screen readers and the desktop present it as "QM471". The logger
    // session it owns and hands to the windows talks to `device`.
    explicit CQM471App(Device &device);

    // Shows the main window modally; false means the program ends once it has closed.
    bool InitInstance();

    LoggerSession &Session() { return m_session; }

private:
    LoggerSession m_session;
};
