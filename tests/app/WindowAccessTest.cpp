// The three windows as a keyboard or screen-reader user meets them: offscreen, through real key
// events and through what QAccessible reports, which is what AT-SPI passes on.
#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "DownLoadTemplate.h"
#include "MainWindowFixture.h"

namespace {

class WindowAccessTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Start();
        window->SetupWindow().OnInitDialog();
        window->DownloadWindow().OnInitDialog();
        for (Dialog *shown : Windows()) shown->show();
    }
    void TearDown() override {
        for (Dialog *shown : Windows()) shown->hide();
        MainWindowTest::TearDown();
    }

    std::vector<Dialog *> Windows() { return {window.get(), &window->SetupWindow(), &window->DownloadWindow()}; }
};

TEST_F(WindowAccessTest, NoPushButtonIsTheDefaultEvenWithTheFocus) {
    for (Dialog *shown : Windows()) {
        const QList<QPushButton *> buttons = shown->findChildren<QPushButton *>();
        ASSERT_FALSE(buttons.isEmpty());
        for (QPushButton *focused : buttons) {
            focused->setEnabled(true);
            focused->setFocus();
            for (QPushButton *button : buttons) {
                EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
                EXPECT_FALSE(QAccessible::queryAccessibleInterface(button)->state().defaultButton)
                    << button->objectName().toStdString();
            }
        }
    }
}

TEST_F(WindowAccessTest, WindowsCannotBeResized) {
    for (Dialog *shown : Windows()) {
        EXPECT_EQ(shown->minimumSize(), shown->size()) << shown->Title().toStdString();
        EXPECT_EQ(shown->maximumSize(), shown->size()) << shown->Title().toStdString();
    }
}

TEST_F(WindowAccessTest, TabLeavesTheDownloadLogWithoutTypingIntoIt) {
    CDownLoadDlg &download = window->DownloadWindow();
    download.AppendStatusLine(141);
    QWidget *log = download.Item(download_ids::kStatusLog);
    log->setFocus();
    QTest::keyClick(log, Qt::Key_Tab);
    EXPECT_EQ(download.focusWidget(), download.Item(download_ids::kHelp));
    EXPECT_EQ(download.ItemText(download_ids::kStatusLog), QStringLiteral("Connected\n"));
}

}  // namespace
