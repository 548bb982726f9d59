// SPDX-License-Identifier: MIT
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/ControlText.h"
#include "ui/Dialog.h"

namespace {

// Checks the ampersand rule for labels and then the Dialog class, using a small template built in
// memory. TestTemplate supplies controls 10 to 19, and TestDialog adds a click counter to button
// 19. Each Dialog test builds its own instance, so selections, timers and counts don't carry over.
TEST(LabelDisplayText, FollowsTheAmpersandRules) {
    // Read from left to right, a pair of ampersands shows one and a single one vanishes. In
    // "a&&&b" the first two give "&" and the third is dropped, leaving "a&b".
    const std::pair<const char *, const char *> cases[] = {
        {"Date&& Time Format", "Date& Time Format"}, {"Graphic&Chart", "GraphicChart"}, {"a&&&b", "a&b"},
        {"&&&&", "&&"},                             {"end&", "end"},                   {"plain", "plain"},
    };
    for (const auto &[text, shown] : cases) EXPECT_EQ(LabelDisplayText(text), QString::fromLatin1(shown)) << text;
}

// Two group boxes, each followed by its own pair of radios, let the tests tell exclusivity within
// a group from exclusivity across the window. Button 19 starts disabled, so a test that wants its
// clicks must enable it first.
DialogTemplate TestTemplate() {
    return {1, QStringLiteral("Caption && more"), 200, 100, QStringLiteral("Microsoft Sans Serif"), 9, FrameKind::Modal,
            {
                {10, ControlKind::Static, QStringLiteral("A&&B"), 5, 5, 40, 8},
                {11, ControlKind::Progress, QString(), 5, 15, 100, 8},
                {12, ControlKind::GroupBox, QStringLiteral("Unit"), 5, 25, 60, 20},
                {13, ControlKind::Radio, QStringLiteral("F"), 10, 30, 20, 10},
                {14, ControlKind::Radio, QStringLiteral("C"), 30, 30, 20, 10},
                {15, ControlKind::GroupBox, QStringLiteral("Alarm"), 70, 25, 60, 20},
                {16, ControlKind::Radio, QStringLiteral("On"), 75, 30, 20, 10},
                {17, ControlKind::Radio, QStringLiteral("Off"), 95, 30, 20, 10},
                {18, ControlKind::ComboEditable, QString(), 5, 50, 40, 30},
                {19, ControlKind::PushButton, QStringLiteral("Go"), 5, 70, 40, 14, style::kDisabled},
            }};
}

class TestDialog : public Dialog {
public:
    TestDialog() : Dialog(TestTemplate()) { OnClicked(19, [this] { ++clicks; }); }
    int clicks = 0;
};

TEST(Dialog, BuildsControlsFromTheTemplateAndFindsThemById) {
    TestDialog dialog;
    EXPECT_EQ(dialog.Title(), QStringLiteral("Caption && more")) << "titles show every character";
    EXPECT_EQ(qobject_cast<QLabel *>(dialog.Item(10))->text(), QStringLiteral("A&B"));
    EXPECT_EQ(dialog.ItemText(10), QStringLiteral("A&&B")) << "the text reads back as it was given";
    EXPECT_FALSE(dialog.IsItemEnabled(19));
    // An unknown id gives null, and setting the text of one is silently ignored.
    EXPECT_EQ(dialog.Item(99), nullptr);
    dialog.SetItemText(99, QStringLiteral("nothing happens"));
}

TEST(Dialog, ProgressPositionsAreHeldWithinTheRange) {
    TestDialog dialog;
    // Values outside 0 to 100 are clamped to the nearer end: 105 becomes 100 and -3 becomes 0.
    const std::pair<int, int> cases[] = {{50, 50}, {105, 100}, {-3, 0}, {100, 100}, {0, 0}};
    for (const auto &[set, shown] : cases) {
        dialog.SetProgressPos(11, set);
        EXPECT_EQ(dialog.ProgressPos(11), shown) << set;
    }
}

TEST(Dialog, RadiosAreExclusiveWithinTheirGroupOnlyAndCanAllBeCleared) {
    TestDialog dialog;
    dialog.CheckItem(13, true);
    dialog.CheckItem(16, true);
    // Radio 14 shares a group with 13 and clears it, while 16 belongs to the second group and
    // stays checked.
    dialog.CheckItem(14, true);
    EXPECT_FALSE(dialog.IsItemChecked(13));
    EXPECT_TRUE(dialog.IsItemChecked(14));
    EXPECT_TRUE(dialog.IsItemChecked(16)) << "the other group keeps its choice";
    // Qt's exclusive buttons refuse to uncheck the one that is checked, so Dialog has to get round
    // that to leave a group with no choice.
    dialog.CheckItem(14, false);
    EXPECT_FALSE(dialog.IsItemChecked(13));
    EXPECT_FALSE(dialog.IsItemChecked(14));
}

TEST(Dialog, EditableComboSelectsNothingOnceTheUserTypes) {
    TestDialog dialog;
    // A QComboBox selects the first entry added to an empty list by itself, so the -1 expected
    // below depends on Dialog undoing that.
    for (const char *entry : {"5sec", "10sec"}) dialog.AddComboEntry(18, QString::fromLatin1(entry));
    EXPECT_EQ(dialog.ComboSelection(18), -1) << "adding entries selects none";
    dialog.SetComboSelection(18, 1);
    EXPECT_EQ(dialog.ComboSelection(18), 1);
    auto *combo = qobject_cast<QComboBox *>(dialog.Item(18));
    // The typed character leaves text that matches neither entry. QComboBox keeps its current
    // index while its text is edited, so Dialog must compare more than the index to report -1.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("0"));
    EXPECT_EQ(dialog.ComboSelection(18), -1);
    dialog.SetComboSelection(18, -1);
    EXPECT_EQ(dialog.ComboSelection(18), -1);
}

TEST(Dialog, ClicksReachHandlersOnlyFromEnabledControlsAndTimersStopWithTheWindow) {
    TestDialog dialog;
    auto *button = qobject_cast<QPushButton *>(dialog.Item(19));
    // The button is still disabled here, so the click must not reach the handler.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(dialog.clicks, 0);
    dialog.EnableItem(19, true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(dialog.clicks, 1);

    dialog.SetTimer(1, 1000);
    dialog.SetTimer(2, 5);
    EXPECT_TRUE(dialog.IsTimerRunning(1));
    // Only timer 2 is stopped by hand; timer 1 is left running so that EndDialog has something to
    // stop.
    dialog.KillTimer(2);
    EXPECT_FALSE(dialog.IsTimerRunning(2));
    dialog.EndDialog(0);
    EXPECT_FALSE(dialog.IsTimerRunning(1));
}

TEST(Dialog, EnterClicksTheFocusedButtonAndOtherwiseEndsTheWindow) {
    TestDialog dialog;
    // The window is shown first because focus and the visibility checks below depend on it.
    dialog.show();
    dialog.EnableItem(19, true);
    dialog.Item(19)->setFocus();
    QTest::keyClick(dialog.Item(19), Qt::Key_Return);
    EXPECT_EQ(dialog.clicks, 1);
    EXPECT_TRUE(dialog.isVisible());

    // With focus on the combo, Enter must close the window as accepted. The click count staying at
    // 1 shows that the enabled button was not pressed as a default.
    dialog.Item(18)->setFocus();
    QTest::keyClick(dialog.Item(18), Qt::Key_Return);
    EXPECT_EQ(dialog.clicks, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
