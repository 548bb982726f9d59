// SPDX-License-Identifier: MIT
// What the bridge prepares before it can start a host: the prefix's folder, the bridge's log, wine's
// environment. Where wine and the prefix are is in WineLocations.h, shared with qm471-cli.
#pragma once

#include <string>
#include <vector>

#include "device/LibraryStatus.h"
#include "device/WineLocations.h"

// Makes the prefix's parent folder (wine makes the prefix itself). No problem when the prefix can
// be used; else why not (another user's prefix, not a folder).
LibraryStatus PrepareWinePrefix(const std::string &prefix);

// WineLogPath(), its folder made: the log must be ready before wine starts.
std::string BridgeLogPath();

enum class WineDisplay { Inherited, None };

// This process's environment with WINEPREFIX set, and wine's debug output and its offers to
// install .NET and a browser engine turned off unless the user chose otherwise; without DISPLAY
// and WAYLAND_DISPLAY for WineDisplay::None.
std::vector<std::string> WineEnvironment(const std::string &prefix, WineDisplay display = WineDisplay::Inherited);

// The folder this bridge library was loaded from, ending with "/": the hosts lie beside it.
std::string BridgeFolder();
