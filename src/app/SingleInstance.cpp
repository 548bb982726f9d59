// SPDX-License-Identifier: MIT
#include "app/SingleInstance.h"

#include <QLocalSocket>

#include "device/FileLock.h"
#include "platform/PathBytes.h"

namespace {
constexpr char kActivate[] = "activate\n";
constexpr char kDone[] = "done\n";
constexpr int kAnswerMs = 2000;
}  // namespace

SingleInstance::SingleInstance(QString socketPath) : m_socketPath(std::move(socketPath)) {
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine()) return;
                if (peer->readLine() == kActivate) {
                    emit activationRequested();
                    peer->write(kDone);
                    peer->flush();
                }
                peer->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::HandOverToRunning() const {
    if (m_socketPath.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kAnswerMs)) return false;
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(kAnswerMs)) return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(kAnswerMs)) return false;
    return socket.readLine() == kDone;
}

bool SingleInstance::Listen() {
    if (m_socketPath.isEmpty()) return false;
    // Only the first start gets here (the program's lock decides), so a socket file left here
    // belongs to a run that ended without removing it.
    QLocalServer::removeServer(m_socketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    return m_server.listen(m_socketPath);
}

QString SingleInstanceSocketPath() {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) return {};
    // A display name such as ":0" or "host:10.0" or a path: keep it readable and one file name.
    for (QChar &c : display)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-')) c = QLatin1Char('_');
    return PathFromBytes(RuntimeFilePath("qm471-" + display.toStdString() + ".socket").string());
}
