// SPDX-License-Identifier: MIT
// A desktop notification through the freedesktop notification service on the session bus.
#pragma once

#include <QString>

// Shows `summary` and `body`; `urgent` asks the desktop to keep it until it is seen. Empty when
// the service took it, else why not.
QString Notify(const QString &summary, const QString &body, bool urgent);
