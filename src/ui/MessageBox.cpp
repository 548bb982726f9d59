// SPDX-License-Identifier: MIT
#include "ui/MessageBox.h"

#include <QMessageBox>

namespace {

// Shows a request as a modal box, or passes it to a handler that a test has set. The two handlers
// are independent: one stands in for the notice, the other for the question and supplies its
// answer. An empty handler means that the real box is shown.
std::function<void(const MessageBoxRequest &)> testHandler;
std::function<bool(const MessageBoxRequest &)> testQuestionHandler;

QMessageBox::Icon IconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    // Reached only by a value outside the three enumerators.
    return QMessageBox::NoIcon;
}

}  // namespace

void ShowMessageBox(const MessageBoxRequest &request) {
    if (testHandler) {
        testHandler(request);
        return;
    }
    QMessageBox box(IconOf(request.icon), request.caption, request.text, QMessageBox::Ok, request.owner);
    box.exec();
}

void SetMessageBoxHandlerForTesting(std::function<void(const MessageBoxRequest &)> handler) {
    testHandler = std::move(handler);
}

bool AskYesNo(const MessageBoxRequest &request) {
    if (testQuestionHandler) return testQuestionHandler(request);
    QMessageBox box(IconOf(request.icon), request.caption, request.text, QMessageBox::Yes | QMessageBox::No,
                    request.owner);
    box.setDefaultButton(QMessageBox::No);
    // Closing the box from its title bar also gives the escape button, so dismissing the question
    // counts as No.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void SetQuestionHandlerForTesting(std::function<bool(const MessageBoxRequest &)> handler) {
    testQuestionHandler = std::move(handler);
}
