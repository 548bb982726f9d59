// SPDX-License-Identifier: MIT
#include "app/QM471App.h"

#include <QCoreApplication>

#include "app/QM471Dlg.h"

CQM471App::CQM471App(Device &device) : m_session(device) {
    QCoreApplication::setApplicationName(QStringLiteral("QM471"));
}

bool CQM471App::InitInstance() {
    // Common-control registration, control containment and the shell manager are mechanisms of
    // the Windows framework; Qt needs none of them. The registry key name becomes the
    // organisation name, the nearest Qt equivalent; no setting is stored under it.
    QCoreApplication::setOrganizationName(QString::fromUtf8("应用程序向导生成的本地应用程序"));
    CQM471Dlg mainWindow(m_session);
    mainWindow.DoModal();
    return false;
}
