#include "Device.h"

#include "DetachedDevice.h"

namespace {
DetachedDevice detachedDevice;
Device *currentDevice = &detachedDevice;
}  // namespace

Device &TheDevice() { return *currentDevice; }

void SetTheDevice(Device *device) { currentDevice = device ? device : &detachedDevice; }
