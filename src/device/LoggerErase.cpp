// SPDX-License-Identifier: MIT
#include "device/LoggerErase.h"

// Opens the device and asks it to erase, closing it only on a refusal, so after Started the caller
// must close it.
EraseStart StartErase(Device &device) {
    if (device.LoggerOpen() == -1) return EraseStart::OpenFailed;
    if (device.LoggerStartErase() == 0) {
        device.LoggerClose();
        return EraseStart::Refused;
    }
    return EraseStart::Started;
}
