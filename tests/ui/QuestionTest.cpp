// SPDX-License-Identifier: MIT
// The real Yes/No question, answered by key and mouse as a user would: No is what Enter and Esc
// give, and the buttons speak the language Qt's texts were switched to.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/MessageBox.h"
#include "ui/ToolkitLanguage.h"

namespace {

struct Asked {
    QString yes, no;
    bool noIsDefault = false;
};

// Asks for real; `answer` acts on the box once it is up.
bool AskAndAnswer(Asked &asked, const std::function<void(QMessageBox &)> &answer) {
    QObject scope;  // a timer that has not fired when this returns never will
    QTimer::singleShot(0, &scope, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = {box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text(),
                 box->defaultButton() == box->button(QMessageBox::No)};
        answer(*box);
    });
    return AskYesNo({nullptr, QStringLiteral("Erase?"), QStringLiteral("Erase Data"), MessageIcon::Warning});
}

TEST(Question, NoIsTheDefaultAnswerAndTheButtonsFollowTheLanguage) {
    const struct {
        int language;
        const char *yes, *no;
        std::function<void(QMessageBox &)> answer;
        bool expected;
    } cases[] = {
        {0, "&Yes", "&No", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {1, "&Oui", "&Non", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {1, "&Oui", "&Non", [](QMessageBox &box) { box.button(QMessageBox::Yes)->click(); }, true},
        {0, "&Yes", "&No", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        UseToolkitLanguage(c.language);
        Asked asked;
        EXPECT_EQ(AskAndAnswer(asked, c.answer), c.expected);
        EXPECT_EQ(asked.yes.toStdString(), c.yes);
        EXPECT_EQ(asked.no.toStdString(), c.no);
        EXPECT_TRUE(asked.noIsDefault);
    }
    UseToolkitLanguage(0);
}

}  // namespace
