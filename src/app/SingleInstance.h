// SPDX-License-Identifier: MIT
// One main window per user: a second start asks the running program to bring its window to the
// front, through a local socket in the user's private runtime folder named after the display.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `socketPath` empty: no hand-over (nowhere private to put the socket).
    explicit SingleInstance(QString socketPath);

    // The second start: true when a running program answered and was asked to come to the front.
    bool HandOverToRunning() const;

    // The first start: takes the socket (removing one a crashed run left). False when it cannot;
    // the program then runs without the hand-over.
    bool Listen();

signals:
    void activationRequested();

private:
    QString m_socketPath;
    QLocalServer m_server;
};

// $XDG_RUNTIME_DIR (or the program's private runtime folder)/qm471-DISPLAY.socket, for the display
// the program would open its window on; empty when there is no display.
QString SingleInstanceSocketPath();
