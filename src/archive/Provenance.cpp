// SPDX-License-Identifier: MIT
#include "archive/Provenance.h"

#include <pwd.h>
#include <unistd.h>

#include <QSysInfo>
#include <vector>

#include "platform/Clock.h"

namespace {

// The name the system knows the user by; the number when it has none (a container's stray uid).
QString LoginName() {
    const uid_t uid = getuid();
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

}  // namespace

Provenance CurrentProvenance() { return {CurrentTime(), LoginName(), QSysInfo::machineHostName()}; }
