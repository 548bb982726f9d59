// SPDX-License-Identifier: MIT
// The three windows as a keyboard or screen-reader user meets them: offscreen, through real key
// events and through what QAccessible reports, which is what AT-SPI passes on.
#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>

#include "app/MainWindowFixture.h"
#include "app/QM471App.h"
#include "download/DownLoadTemplate.h"
#include "setup/SetupTemplate.h"

namespace {

// Qt keeps the returned interface in its own cache, so callers must not delete it.
QAccessibleInterface *Accessible(QWidget *control) { return QAccessible::queryAccessibleInterface(control); }

// What a screen reader says for a control: its name, or for a list (whose name is its current
// entry) the text of the label it is labelled by.
QString SpokenName(QWidget *control) {
    QAccessibleInterface *iface = Accessible(control);
    if (iface->role() == QAccessible::ComboBox) {
        const auto labels = iface->relations(QAccessible::Label);
        // With no label the result is empty, which makes a comparison with an expected name fail.
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    }
    return iface->text(QAccessible::Name);
}

// Every object below `root` in the accessibility tree, lists' own drop-down parts left out.
void WalkTree(QAccessibleInterface *root, const std::function<void(QAccessibleInterface *)> &visit) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        // Visits a parent before its children. The root itself is not passed to visit.
        visit(child);
        if (child->role() != QAccessible::ComboBox) WalkTree(child, visit);
    }
}

// Shows the main, setup and download windows together without entering the modal loops that
// opening them from the main window would run, so a test can examine all three in turn. It relies
// on the base fixture for the device, the session and the main window.
class WindowAccessTest : public MainWindowTest {
protected:
    // The order matters: the base resets the shared state, Start() makes the main window that
    // hands out the other two, and each of those is then filled in by its own OnInitDialog.
    // Pending session calls are finished before the windows are shown, so a test begins with the
    // answers already in.
    void SetUp() override {
        MainWindowTest::SetUp();
        Start();
        window->SetupWindow().OnInitDialog();
        window->DownloadWindow().OnInitDialog();
        session.FinishCalls();
        for (Dialog *shown : Windows()) shown->show();
    }
    void TearDown() override {
        // Hidden before the base fixture clears its test handlers, while the main window and the
        // two it hands out still exist.
        for (Dialog *shown : Windows()) shown->hide();
        MainWindowTest::TearDown();
    }

    // The position in this list is the number stored in NameCase::window. The main window must
    // already exist, so call this only after Start().
    std::vector<Dialog *> Windows() { return {window.get(), &window->SetupWindow(), &window->DownloadWindow()}; }
};

TEST_F(WindowAccessTest, NoPushButtonIsTheDefaultEvenWithTheFocus) {
    for (Dialog *shown : Windows()) {
        const QList<QPushButton *> buttons = shown->findChildren<QPushButton *>();
        ASSERT_FALSE(buttons.isEmpty());
        for (QPushButton *focused : buttons) {
            // A disabled button cannot take the focus, and no logger has been connected here, so
            // some of them start out disabled.
            focused->setEnabled(true);
            focused->setFocus();
            // All buttons are checked for each focused one, because in a Qt dialog the focus can
            // move the default to another button. The accessibility state is checked as well as
            // the widget's own flag.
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
        // Qt fixes a window's size by making its minimum and maximum equal, so both are compared
        // with the current size.
        EXPECT_EQ(shown->minimumSize(), shown->size()) << shown->Title().toStdString();
        EXPECT_EQ(shown->maximumSize(), shown->size()) << shown->Title().toStdString();
    }
}

// Controls moved into their group boxes keep the template's order as the tab order.
TEST_F(WindowAccessTest, TabOrderIsTheTemplateOrder) {
    const std::pair<Dialog *, DialogTemplate> windows[] = {{window.get(), MainWindowTemplate()},
                                                           {&window->SetupWindow(), SetupTemplate()},
                                                           {&window->DownloadWindow(), DownLoadTemplate()}};
    for (const auto &[shown, dialogTemplate] : windows) {
        std::vector<QWidget *> expected;
        for (const ControlSpec &entry : dialogTemplate.controls) {
            // Entries with kNoId share that value and cannot be looked up by it, so they are
            // skipped.
            QWidget *control = entry.id == kNoId ? nullptr : shown->Item(entry.id);
            // Only controls that accept the focus by Tab belong in the expected order; labels and
            // the like drop out here.
            if (control && control->focusPolicy() & Qt::TabFocus) expected.push_back(control);
        }
        // Keeps the comparison from passing on a list that is almost empty.
        ASSERT_GT(expected.size(), 3u);
        std::vector<QWidget *> chain{expected.front()};
        // Qt's focus chain is a ring, so the walk starts at the first expected control and stops
        // on coming back to it. Widgets outside the template's list are passed over: a ring of A,
        // x, B, C gives A, B, C. A control out of place changes the order, and a missing one makes
        // the chain shorter.
        for (QWidget *next = expected.front()->nextInFocusChain(); next != expected.front(); next = next->nextInFocusChain())
            if (std::find(expected.begin(), expected.end(), next) != expected.end()) chain.push_back(next);
        EXPECT_EQ(chain, expected) << dialogTemplate.id;
    }
}

TEST_F(WindowAccessTest, TabLeavesTheDownloadLogWithoutTypingIntoIt) {
    CDownLoadDlg &download = window->DownloadWindow();
    // Gives the log a known text, so that a typed tab character would show up in the last check.
    download.AppendStatusLine(TextId::kConnected);
    QWidget *log = download.Item(download_ids::kStatusLog);
    log->setFocus();
    QTest::keyClick(log, Qt::Key_Tab);
    // Asks the window for its own focus widget, which does not depend on that window being the
    // active one.
    EXPECT_EQ(download.focusWidget(), download.Item(download_ids::kHelp));
    EXPECT_EQ(download.ItemText(download_ids::kStatusLog), QStringLiteral("Connected\n"));
}

// One control and the name it must have in each language. The window field is an index into
// Windows().
struct NameCase {
    int window;  // 0 main, 1 setup, 2 download
    int id;
    const char *english, *french;
};

// Names are compared exactly, so trailing spaces count, as in "Limite haute Humi. ". A label's
// doubled ampersand is spoken as a single one: the chart button's text "Graphic&&Chart" becomes
// "Graphic&Chart" here.
const NameCase kNames[] = {
    {0, main_ids::kLanguage, "Language", "Langue"},
    {0, main_ids::kBatteryGauge, "Battery Status", "Etat de la batterie"},
    {0, main_ids::kSetupPicture, "SETUP", "Configuration"},
    {0, main_ids::kDownloadPicture, "Download Records", "T\u00E9l\u00E9charger les enregistrements"},
    {0, main_ids::kChartPicture, "Graphic&Chart Analysis for Saved Data", "Graphique des donn\u00E9es enregistr\u00E9es"},
    {1, setup_ids::kDescription, "Unit Description", "Type de datalogger"},
    {1, setup_ids::kInterval, "Interval", "Intervalle"},
    {1, setup_ids::kHighHumidity, "High RH Limit", "Limite haute Humi. "},
    {1, setup_ids::kLowHumidity, "Low RH Limit", "Limite Basse Humi."},
    {1, setup_ids::kHighTemperature, "High Temp Limit", "Limite Temp. haute"},
    {1, setup_ids::kLowTemperature, "Low Temp Limit", "Limite Temp. basse"},
    {2, download_ids::kStatusLog, "Detailed Status", "D\u00E9tail"},
    {2, download_ids::kProgress, "Progress", "Progression"},
};

TEST_F(WindowAccessTest, ControlsAreNamedInTheLanguageChosen) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        // Setting the selection alone does not run the handler, so OnLanguageChanged is called as
        // well, as a user's choice would cause.
        window->SetComboSelection(kLanguage, language);
        window->OnLanguageChanged();
        window->SetupWindow().OnInitDialog();  // the other windows take their texts when they open
        window->DownloadWindow().OnInitDialog();
        session.FinishCalls();
        for (const NameCase &c : kNames) {
            const QString name = SpokenName(Windows()[static_cast<std::size_t>(c.window)]->Item(c.id));
            EXPECT_EQ(name.toStdString(), language == 0 ? c.english : c.french) << c.id;
        }
    }
}

// Whatever takes the focus has something to say, and the underscore lines say nothing at all.
TEST_F(WindowAccessTest, EveryFocusableObjectHasANameAndDecorationsAreNotInTheTree) {
    for (Dialog *shown : Windows()) {
        WalkTree(Accessible(shown), [&](QAccessibleInterface *object) {
            // Names the window, class and object in a failure message, since the object at fault
            // may have no name of its own to show.
            const std::string where = shown->Title().toStdString() + " / " + object->object()->metaObject()->className() +
                                      " " + object->object()->objectName().toStdString();
            EXPECT_FALSE(object->text(QAccessible::Name).contains(QStringLiteral("___"))) << where;
            // The underscore check above covers each visited object, but the name check only those
            // that can take the focus. Lists are left out because their name is the current entry;
            // SpokenName reads their label instead.
            if (!object->state().focusable || object->role() == QAccessible::ComboBox) return;
            // Trimmed so that a name made of blanks counts as no name.
            EXPECT_FALSE(object->text(QAccessible::Name).trimmed().isEmpty()) << where;
        });
    }
}

TEST_F(WindowAccessTest, PicturesAreButtonsTakenByTabAndPressedByKeyboardAndScreenReader) {
    QWidget *picture = window->Item(kChartPicture);
    QAccessibleInterface *iface = Accessible(picture);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_TRUE(iface->state().focusable);
    // Fatal on failure, because the pointer is used by the lines that follow.
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    window->activateWindow();
    // Three windows are showing, and keyboard focus belongs to the active one, so the key presses
    // wait until this window has it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->Item(kChart)->setFocus();
    // Tab from the chart button must land on its picture, which shows that the picture has its own
    // place in the tab order.
    QTest::keyClick(window->Item(kChart), Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), picture);
    // Presses the picture in three ways, by Space, by Return and by the accessibility action. Each
    // must add one shell request, which makes the three counted below.
    QTest::keyClick(picture, Qt::Key_Space);
    QTest::keyClick(picture, Qt::Key_Return);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Lets anything a press left in the event queue run before the requests are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.size(), 3u) << "each press starts the chart program";
}

TEST_F(WindowAccessTest, RadiosAreRadioButtonsOfTheirGroupAndToggleLikeAClick) {
    CSetupDlg &setup = window->SetupWindow();
    const std::pair<int, const char *> radios[] = {{setup_ids::kFahrenheit, "Temperature Unit"},
                                                    {setup_ids::kCelsius, "Temperature Unit"},
                                                    {setup_ids::kAlarmOn, "Alarm Unit"},
                                                    {setup_ids::kAlarmOff, "Alarm Unit"}};
    for (const auto &[id, group] : radios) {
        QAccessibleInterface *iface = Accessible(setup.Item(id));
        EXPECT_EQ(iface->role(), QAccessible::RadioButton) << id;
        // The parent in the accessibility tree must be the group box, since its title is how a
        // screen reader user learns what the choice is about.
        EXPECT_EQ(iface->parent()->text(QAccessible::Name).toStdString(), group) << id;
    }

    ASSERT_TRUE(setup.IsItemChecked(setup_ids::kCelsius));  // as loaded: 30 and 10 degrees
    QAccessibleInterface *fahrenheit = Accessible(setup.Item(setup_ids::kFahrenheit));
    // Goes through the accessibility action instead of a click, and must still clear the other
    // radio and convert the limits: 30 * 9 / 5 + 32 = 86 and 10 * 9 / 5 + 32 = 50.
    fahrenheit->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(setup.IsItemChecked(setup_ids::kFahrenheit));
    EXPECT_FALSE(setup.IsItemChecked(setup_ids::kCelsius));
    EXPECT_EQ(setup.ItemText(setup_ids::kHighTemperature), QStringLiteral("86"));
    EXPECT_EQ(setup.ItemText(setup_ids::kLowTemperature), QStringLiteral("50"));

    // Clears a radio directly. The limit must remain 86, since leaving both units unchecked is not
    // a switch from one to the other.
    setup.CheckItem(setup_ids::kFahrenheit, false);  // a group can still be left with none checked
    EXPECT_FALSE(setup.IsItemChecked(setup_ids::kFahrenheit));
    EXPECT_FALSE(setup.IsItemChecked(setup_ids::kCelsius));
    EXPECT_EQ(setup.ItemText(setup_ids::kHighTemperature), QStringLiteral("86")) << "no conversion";
}

TEST(Application, PresentsItselfAsQM471) {
    // Declared before the application, which is built from it, so it is also destroyed after it.
    FakeDevice device;
    [[maybe_unused]] CQM471App application(device);  // names the application as the program does
    EXPECT_EQ(QAccessible::queryAccessibleInterface(qApp)->text(QAccessible::Name), QStringLiteral("QM471"));
}

// A window built from one of the program's templates whose handlers only count clicks.
class ClickCounter : public Dialog {
public:
    explicit ClickCounter(DialogTemplate dialogTemplate) : Dialog(dialogTemplate) {
        // The handler copies the id, because the loop's entry belongs to a parameter that is gone
        // once the constructor returns.
        for (const ControlSpec &entry : dialogTemplate.controls)
            if (entry.id != kNoId) OnClicked(entry.id, [this, id = entry.id] { ++clicks[id]; });
    }
    // Clicks received, by control id. Looking up an id that was not clicked gives 0, so a lost
    // click fails the check for exactly 1.
    std::map<int, int> clicks;
};

// A real mouse click at the centre of every button, picture and radio, delivered to the window and
// hit-tested as a user's would be: no group box lying over a control may take it.
TEST(WindowClicks, EveryControlTakesAClickAtItsCentre) {
    for (DialogTemplate dialogTemplate : {MainWindowTemplate(), SetupTemplate(), DownLoadTemplate()}) {
        ClickCounter window(dialogTemplate);
        window.show();
        // The click is sent through the native window handle, so the window has to be exposed
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        int clickable = 0;
        for (const ControlSpec &entry : dialogTemplate.controls) {
            const ControlKind kind = entry.kind;
            if (kind != ControlKind::PushButton && kind != ControlKind::Picture && kind != ControlKind::Radio &&
                kind != ControlKind::CheckBox)
                continue;
            ++clickable;
            QWidget *control = window.Item(entry.id);
            // Some controls may start out disabled, and a disabled one would not pass the click to
            // its handler.
            window.EnableItem(entry.id, true);
            // Converts the centre from the control's coordinates to the window's. For a 40 by 20
            // control at (100, 50) the centre is (19, 9), which maps to (119, 59).
            const QPoint centre = control->mapTo(&window, control->rect().center());
            // Sent to the window and not to the control, so that Qt itself picks the widget under
            // the point. A click sent straight to the control would reach it even with another
            // widget on top.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
            EXPECT_EQ(window.clicks[entry.id], 1) << dialogTemplate.id << " control " << entry.id;
        }
        // Makes sure the loop really tried some controls; a template without clickable ones would
        // otherwise pass unnoticed.
        EXPECT_GT(clickable, 3);
        window.hide();
    }
}

}  // namespace
