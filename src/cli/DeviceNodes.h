// SPDX-License-Identifier: MIT
// The device nodes a logger may appear as on Linux, and whether this user may use them: what a
// Windows DLL under wine opens when it opens the logger.
#pragma once

#include <string>
#include <vector>

struct DeviceNode {
    std::string path;     // /dev/hidraw0, /dev/ttyUSB0, /dev/ttyACM0
    bool usable = false;  // this user may read and write it
    std::string group;    // the node's group, for the advice
    std::string usbId;    // "04d8:003f" of the USB device it belongs to; empty when not found
    std::string product;  // the device's own name, when it gives one
};

// /dev/hidraw*, /dev/ttyUSB* and /dev/ttyACM*, in that order, each sorted by name.
std::vector<DeviceNode> CandidateDeviceNodes();

enum class Membership {
    Member,      // this process is in the group
    AfterLogin,  // the user is listed in it, but this login started before: log out and in
    NotMember,
};
Membership GroupMembership(const std::string &group);
