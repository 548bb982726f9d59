// SPDX-License-Identifier: MIT
#include "ui/FileSaveDialog.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

std::function<std::optional<QString>(const FileSaveRequest &)> testHandler;

// Qt's own dialog reads a double quote in the typed name as the start of a list of quoted names
// and keeps only what follows it (dq"uote.dat becomes uote.dat). A save takes one name, so a name
// holding a quote is taken as typed, with Qt's default suffix and overwrite question.
class SaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    std::optional<QString> typedPath;

protected:
    void accept() override {
        auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit || !edit->text().contains(QLatin1Char('"'))) {
            QFileDialog::accept();
            return;
        }
        QString name = edit->text();
        if (!defaultSuffix().isEmpty() && !QFileInfo(name).fileName().contains(QLatin1Char('.')))
            name += QLatin1Char('.') + defaultSuffix();
        const QFileInfo target(directory().absoluteFilePath(name));
        if (target.isDir()) {
            setDirectory(target.absoluteFilePath());
            edit->clear();
            return;
        }
        if (target.exists() &&
            QMessageBox::warning(this, windowTitle(),
                                 tr("%1 already exists.\nDo you want to replace it?").arg(target.fileName()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        typedPath = target.absoluteFilePath();
        QDialog::accept();
    }
};

}  // namespace

std::optional<QString> AskSaveFileName(const FileSaveRequest &request) {
    if (testHandler) return testHandler(request);
    SaveDialog dialog(request.owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setNameFilter(request.filterDescription + QStringLiteral(" (") + request.filterPattern + QLatin1Char(')'));
    dialog.setDirectory(request.initialFolder);
    dialog.selectFile(request.initialName);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (dialog.typedPath) return dialog.typedPath;
    if (dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

void SetFileSaveHandlerForTesting(std::function<std::optional<QString>(const FileSaveRequest &)> handler) {
    testHandler = std::move(handler);
}
