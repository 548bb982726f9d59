// SPDX-License-Identifier: MIT
// Qt's own diagnostics ("QSqlQuery::exec: database not open") are for a developer, not for the
// terminal a command prints its lines on: they go to $XDG_STATE_HOME/qm471/qt.log instead, as
// wine's go to wine.log beside it.
#pragma once

// Installs the handler for the rest of the process; `program` names it on each line of the log.
void SendToolkitMessagesToLog(const char *program);
