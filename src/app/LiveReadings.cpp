// SPDX-License-Identifier: MIT
#include "app/LiveReadings.h"

#include "app/MainWindowTemplate.h"
#include "app/QM471Dlg.h"
#include "device/Device.h"
#include "device/LoggerReads.h"
#include "device/LoggerSession.h"
#include "device/SharedState.h"
#include "device/SupportedModel.h"
#include "logger/ReadingFormat.h"
#include "platform/Clock.h"

using namespace main_ids;

int32_t deviceState = 0;
float batteryReference = kBatteryFullReference;

namespace {

void FirstContact(CQM471Dlg &window, Device &device) {
    if (ReadLoggerConfig(device, LoggerConfig) == ReadOutcome::Read) {
        deviceState = 1;
        loggerConfigClockAt = CurrentTime();
    }
    if (IsSupportedModel(LoggerConfig)) {
        if (deviceState == 2) return;
        loggerConnected = 1;
        deviceState = 1;
        window.ShowConnectionState();
    } else {
        window.ShowConnectionState();
        device.LoggerClose();
    }
}

void ShowReading(CQM471Dlg &window, Device &device) {
    CurrentValues values;
    if (ReadCurrentValues(device, values) != ReadOutcome::Read) {
        deviceState = 2;
        return;
    }
    window.SetItemText(kTemperature, FormatTemperature(values.celsius, LoggerConfig.temperatureUnit));
    window.SetItemText(kHumidity, FormatHumidity(values.humidity));
    if (const std::optional<int> gauge = BatteryGaugeFor(values.battery, batteryReference))
        window.SetProgressPos(kBatteryGauge, *gauge);
    window.SetItemText(kBatteryPercent, QString::number(window.ProgressPos(kBatteryGauge)) + QLatin1Char('%'));
}

void ShowNoReading(CQM471Dlg &window) {
    window.SetItemText(kTemperature, QStringLiteral("0\u00B0C"));
    window.SetItemText(kHumidity, QStringLiteral("0%RH"));
    window.SetProgressPos(kBatteryGauge, 0);
    batteryReference = kBatteryFullReference;
    window.SetItemText(kBatteryPercent, QStringLiteral("0%"));
}

}  // namespace

void RunLiveReadingsCycle(CQM471Dlg &window) {
    // While another program has the logger the tick is skipped whole: the window keeps showing
    // what it showed, rather than a failed reading or "Not Connected".
    const LoggerSessionGuard session(std::chrono::milliseconds{0});
    if (!session.Held()) return;
    Device &device = TheDevice();
    window.ShowLibraryProblem(device.Problem());
    if (!device.LoggerIsAttached()) {
        if (loggerConnected == 1) {
            loggerConnected = 0;
            deviceState = 2;
            window.ShowConnectionState();
        }
        return;
    }
    if (loggerConnected == 0) FirstContact(window, device);
    if (deviceState == 1) ShowReading(window, device);
    else if (deviceState == 2) ShowNoReading(window);
}
