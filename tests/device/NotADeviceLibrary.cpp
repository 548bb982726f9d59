// SPDX-License-Identifier: MIT
// A Linux library that is not a device library: it loads, and offers none of the logger's
// operations (no RH_Temp_ProcByOrdinal), as any other library a user might choose by mistake.
extern "C" __attribute__((visibility("default"))) int NotADeviceLibrary() { return 1; }
