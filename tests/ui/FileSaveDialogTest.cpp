// SPDX-License-Identifier: MIT
// The real file-save dialog, typed into and answered as a user would.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/FileSaveDialog.h"

namespace {

// Types `name` and presses Enter; a replace question that comes up is answered Yes.
std::optional<QString> SaveAs(const QString &folder, const QString &name, bool &askedToReplace) {
    askedToReplace = false;
    QObject scope;  // timers that have not fired when this returns never will
    QTimer::singleShot(0, &scope, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        QTimer::singleShot(0, &scope, [&] {
            auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!question) return;
            askedToReplace = true;
            question->button(QMessageBox::Yes)->click();
        });
        QTest::keyClick(edit, Qt::Key_Return);
    });
    return AskSaveFileName({nullptr, QStringLiteral("dat"), QStringLiteral("Temp & RH Data Logger"),
                            QStringLiteral("Data File(*.dat)"), QStringLiteral("*.dat"), folder});
}

TEST(FileSaveDialog, SavesUnderTheNameTypedQuotesIncluded) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile existing(folder.filePath(QStringLiteral("was\"here.dat")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const struct {
        const char *typed, *saved;
        bool replaces;
    } cases[] = {
        {"dq\"uote.dat", "dq\"uote.dat", false},
        {"dq\"uote", "dq\"uote.dat", false},   // the default suffix, as for any name
        {"\"a\" \"b\"", "\"a\" \"b\".dat", false},
        {"was\"here", "was\"here.dat", true},  // asked before it is replaced
        {"plain", "plain.dat", false},         // Qt's own way, unchanged
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        bool askedToReplace = false;
        const std::optional<QString> chosen = SaveAs(folder.path(), QString::fromUtf8(c.typed), askedToReplace);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->toStdString(), folder.filePath(QString::fromUtf8(c.saved)).toStdString());
        EXPECT_EQ(askedToReplace, c.replaces);
    }
}

}  // namespace
