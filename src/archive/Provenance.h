// SPDX-License-Identifier: MIT
// Who did something to the archive, where and when: kept with every download and audit row.
#pragma once

#include <QString>
#include <cstdint>

struct Provenance {
    int64_t time = 0;  // seconds since 1970-01-01 UTC
    QString osUser;
    QString host;
};

// Now (by the program's clock), the login name of this process's user and this machine's name.
Provenance CurrentProvenance();

// This process's user's full name as the system's user database gives it (the first field of the
// passwd entry's comment); empty when it gives none.
QString UserFullName();
