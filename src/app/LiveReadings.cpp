// SPDX-License-Identifier: MIT
#include "app/LiveReadings.h"

#include "device/LoggerSession.h"
#include "device/SupportedModel.h"

namespace {

// Runs while the logger is attached but not yet counted as connected. A successful configuration
// read sets deviceState to 1, which also clears a 2 left by an earlier failure or unplugging.
void FirstContact(Device &device, LiveReadingsCycle &cycle) {
    LiveReadingsState &state = cycle.state;
    cycle.configAsked = true;
    cycle.configRead = ReadLoggerConfig(device, state.LoggerConfig) == ReadOutcome::Read;
    if (cycle.configRead) state.deviceState = 1;
    if (IsSupportedModel(state.LoggerConfig)) {
        // Still 2 here means the read just failed. loggerConnected stays 0, so a cycle started
        // from this state makes first contact again.
        if (state.deviceState == 2) return;
        state.loggerConnected = 1;
        state.deviceState = 1;
        cycle.showConnection = true;
    } else {
        cycle.showConnection = true;
        device.LoggerClose();
    }
}

void Read(Device &device, LiveReadingsCycle &cycle) {
    if (ReadCurrentValues(device, cycle.values) != ReadOutcome::Read) {
        // The caller has already chosen its branch, so display keeps its default now and NoReading
        // comes with the next cycle. With loggerConnected still 1, FirstContact is not run again
        // until a detach has been seen.
        cycle.state.deviceState = 2;
        return;
    }
    cycle.display = LiveReadingsCycle::Display::Reading;
}

}  // namespace

LiveReadingsCycle RunLiveReadingsCycle(Device &device, const LiveReadingsState &start) {
    LiveReadingsCycle cycle;
    cycle.state = start;
    // While another program has the logger the tick is skipped whole: the window keeps showing
    // what it showed, rather than a failed reading or "Not Connected".
    const LoggerSessionGuard session(std::chrono::milliseconds{0});
    if (!session.Held()) {
        cycle.skipped = true;
        return cycle;
    }
    LiveReadingsState &state = cycle.state;
    if (!device.LoggerIsAttached()) {
        // Only the change from connected to detached is reported; later detached cycles leave the
        // state alone.
        if (state.loggerConnected == 1) {
            state.loggerConnected = 0;
            state.deviceState = 2;
            cycle.showConnection = true;
        }
        return cycle;
    }
    if (state.loggerConnected == 0) FirstContact(device, cycle);
    if (state.deviceState == 1)
        Read(device, cycle);
    else if (state.deviceState == 2)
        cycle.display = LiveReadingsCycle::Display::NoReading;
    return cycle;
}
