#include "FileSaveDialog.h"

#include <QFileDialog>

namespace {
std::function<std::optional<QString>(const FileSaveRequest &)> testHandler;
}

std::optional<QString> AskSaveFileName(const FileSaveRequest &request) {
    if (testHandler) return testHandler(request);
    QFileDialog dialog(request.owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setNameFilter(request.filterDescription + QStringLiteral(" (") + request.filterPattern + QLatin1Char(')'));
    dialog.setDirectory(request.initialFolder);
    dialog.selectFile(request.initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

void SetFileSaveHandlerForTesting(std::function<std::optional<QString>(const FileSaveRequest &)> handler) {
    testHandler = std::move(handler);
}
