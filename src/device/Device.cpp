// SPDX-License-Identifier: MIT
#include "device/Device.h"

#include "device/DetachedDevice.h"

namespace {
// Holds the current device as a plain pointer that is never deleted here, so an installed device
// must outlive its use.
DetachedDevice detachedDevice;
Device *currentDevice = &detachedDevice;
}  // namespace

Device &TheDevice() { return *currentDevice; }

void SetTheDevice(Device *device) { currentDevice = device ? device : &detachedDevice; }
