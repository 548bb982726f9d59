// SPDX-License-Identifier: MIT
// Where wine, its prefix and the host program are for a Windows device library: the wine bridge
// starts its host with them, and `qm471-cli device check` tells the user about the same ones.
#pragma once

#include <chrono>
#include <string>

#include "device/LibraryFormat.h"

// "x64" or "x86", the host program and the wine a DLL of this format needs; nullptr for any other.
const char *WineArchitecture(LibraryFormat format);

// qm471-dllhost-x64.exe or qm471-dllhost-x86.exe, which lies beside the bridge library.
std::string HostProgramName(const std::string &architecture);

// The wine loader that runs a host of this architecture ("x64" or "x86"): `wine64` or `wine` on
// the PATH, else Debian's own place. Empty when there is none.
std::string FindWineLoader(const std::string &architecture);

// The wineserver that goes with a wine loader: beside it (a wrapper's own), beside the program it
// links to, on the PATH, or Debian's own; "wineserver" when none is found.
std::string FindWineServer(const std::string &loader);

// $WINEPREFIX when set, else $XDG_DATA_HOME/qm471/wine (~/.local/share/qm471/wine).
std::string WinePrefix();

// The log that takes the host programs' and wine's own stderr: $XDG_STATE_HOME/qm471/wine.log
// (~/.local/state/qm471/wine.log).
std::string WineLogPath();

enum class PrefixState {
    Missing,  // wine makes it at its first start
    Usable,   // a folder of this user's
    NotAFolder,
    OtherUsers,   // wine refuses a prefix another user owns
    Unreachable,  // stat failed otherwise; errno tells why
};
PrefixState InspectWinePrefix(const std::string &prefix);

// How long the wine bridge waits, each a setting in whole seconds (1 to a day; a 32-bit wine under
// emulation needs minutes where a native one needs seconds): for wine to start
// (QM471_BRIDGE_START_SECONDS, 180), for the host to load the DLL (QM471_BRIDGE_LOAD_SECONDS, 60) and
// for one call (QM471_BRIDGE_CALL_SECONDS, 30).
std::chrono::seconds BridgeStartLimit();
std::chrono::seconds BridgeLoadLimit();
std::chrono::seconds BridgeCallLimit();
