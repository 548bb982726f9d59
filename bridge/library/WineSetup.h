// Where wine, its prefix, the host programs and the bridge's log are: everything the bridge needs
// before it can start a host.
#pragma once

#include <string>
#include <vector>

// The wine loader that runs a host of this architecture ("x64" or "x86"): `wine64` or `wine` on
// the PATH, else Debian's own place. Empty when there is none.
std::string FindWineLoader(const std::string &architecture);

// $WINEPREFIX when set, else $XDG_DATA_HOME/qm471/wine (~/.local/share/qm471/wine).
std::string WinePrefix();

// Makes the prefix's parent folder (wine makes the prefix itself). Empty when the prefix can be
// used; else one line saying why (another user's prefix, not a folder).
std::string PrepareWinePrefix(const std::string &prefix);

// The log that takes the hosts' and wine's own stderr: $XDG_STATE_HOME/qm471/wine.log.
std::string BridgeLogPath();

// This process's environment with WINEPREFIX set, and wine's debug output and its offers to
// install .NET and a browser engine turned off unless the user chose otherwise.
std::vector<std::string> WineEnvironment(const std::string &prefix);

// The folder this bridge library was loaded from, ending with "/": the hosts lie beside it.
std::string BridgeFolder();
