#include "MessageBox.h"

#include <QMessageBox>

namespace {
std::function<void(const MessageBoxRequest &)> testHandler;
}

void ShowMessageBox(const MessageBoxRequest &request) {
    if (testHandler) {
        testHandler(request);
        return;
    }
    QMessageBox box(request.icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::Critical,
                    request.caption, request.text, QMessageBox::Ok, request.owner);
    box.exec();
}

void SetMessageBoxHandlerForTesting(std::function<void(const MessageBoxRequest &)> handler) {
    testHandler = std::move(handler);
}
