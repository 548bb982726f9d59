// SPDX-License-Identifier: MIT
#include "archive/Provenance.h"

#include <pwd.h>
#include <unistd.h>

#include <QSysInfo>
#include <vector>

#include "platform/Clock.h"

namespace {

// Asks the system's user database about the process's uid on every call, keeping nothing between
// calls; CurrentProvenance uses the login from the answer and UserFullName the full name.
struct UserEntry {
    QString login;  // the number when the system has no entry (a container's stray uid)
    QString fullName;
};

UserEntry ThisUser() {
    const uid_t uid = getuid();
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    // A uid without an entry gives 0 with a null result, so both are tested. The entry's strings
    // point into buffer and must be copied before it goes.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return {QString::number(uid), {}};
    const QString comment = found->pw_gecos ? QString::fromLocal8Bit(found->pw_gecos) : QString();
    return {QString::fromLocal8Bit(found->pw_name), comment.section(QLatin1Char(','), 0, 0).trimmed()};
}

}  // namespace

Provenance CurrentProvenance() { return {CurrentTime(), ThisUser().login, QSysInfo::machineHostName()}; }

QString UserFullName() { return ThisUser().fullName; }
