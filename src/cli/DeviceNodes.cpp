// SPDX-License-Identifier: MIT
#include "cli/DeviceNodes.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "cli/WineInstallation.h"

namespace {

// Lists the nodes under /dev that a logger may sit behind, with what sysfs and the group database
// say about each, and works out how the user stands to a group. The order of these prefixes sets
// the order of the result, because CandidateDeviceNodes loops over kinds outside and sorted names
// inside. A lookup that fails leaves its field empty and the node still listed.
constexpr const char *kNodeKinds[] = {"hidraw", "ttyUSB", "ttyACM"};

// A file that is missing or cannot be opened gives an empty string, which DescribeUsbDevice takes
// as "no such attribute here".
std::string FirstLine(const std::string &file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// A group without an entry in the database is given by its number, such as "987".
std::string GroupName(gid_t gid) {
    const group *entry = ::getgrgid(gid);
    return entry ? entry->gr_name : std::to_string(gid);
}

// The USB device above a node in sysfs: the first folder up from the node's device that has a
// vendor id.
void DescribeUsbDevice(const std::string &sysfsDevice, DeviceNode &node) {
    // Entries in /sys/class are symbolic links. Cutting folders off the end climbs the device tree
    // only on the resolved path. realpath allocates the result, so it is freed once copied.
    char *real = ::realpath(sysfsDevice.c_str(), nullptr);
    if (!real) return;
    std::string folder = real;
    std::free(real);
    // Looks at six folders at most, the starting one included. From ".../1-2/1-2:1.0/ttyUSB0" it
    // goes to ".../1-2/1-2:1.0" and then ".../1-2", where idVendor is found.
    for (int up = 0; up < 6 && folder.size() > 1; ++up, folder = folder.substr(0, folder.rfind('/'))) {
        const std::string vendor = FirstLine(folder + "/idVendor");
        if (vendor.empty()) continue;
        node.usbId = vendor + ":" + FirstLine(folder + "/idProduct");
        node.product = FirstLine(folder + "/product");
        return;
    }
}

}  // namespace

std::vector<DeviceNode> CandidateDeviceNodes() {
    std::vector<std::string> names = FolderEntries("/dev");
    // The names sort as text, so ttyUSB10 comes before ttyUSB2.
    std::sort(names.begin(), names.end());
    std::vector<DeviceNode> nodes;
    for (const std::string kind : kNodeKinds)
        for (const std::string &name : names) {
            if (!name.starts_with(kind)) continue;
            DeviceNode node;
            node.path = "/dev/" + name;
            node.usable = ::access(node.path.c_str(), R_OK | W_OK) == 0;
            struct stat info {};
            if (::stat(node.path.c_str(), &info) == 0) node.group = GroupName(info.st_gid);
            DescribeUsbDevice("/sys/class/" + std::string(kind == "hidraw" ? "hidraw" : "tty") + "/" + name + "/device",
                              node);
            nodes.push_back(node);
        }
    return nodes;
}

Membership GroupMembership(const std::string &name) {
    const group *entry = ::getgrnam(name.c_str());
    if (!entry) return Membership::NotMember;
    const gid_t wanted = entry->gr_gid;
    // With size 0, getgroups just returns the number of groups, which sizes the array for the
    // second call. A failure of either call leaves the list empty.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, groups.data()) < 0) groups.clear();
    // The effective group is tested on its own because POSIX does not promise that getgroups
    // includes it.
    if (::getegid() == wanted || std::find(groups.begin(), groups.end(), wanted) != groups.end())
        return Membership::Member;
    // The database can list a user whom the running process does not yet have in its groups, since
    // those are set at login. That difference is what AfterLogin reports.
    const passwd *user = ::getpwuid(::getuid());
    for (char **member = entry->gr_mem; user && *member; ++member)
        if (std::string(*member) == user->pw_name) return Membership::AfterLogin;
    return Membership::NotMember;
}
