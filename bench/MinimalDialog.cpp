// SPDX-License-Identifier: MIT
// The smallest Qt widgets program worth comparing with: one dialog with a label and a button.
// bench/run.sh measures the program's peak memory against this one's.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Minimal dialog")));
    layout->addWidget(new QPushButton(QStringLiteral("Close")));
    return dialog.exec();
}
