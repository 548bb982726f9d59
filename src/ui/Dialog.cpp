// SPDX-License-Identifier: MIT
#include "ui/Dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTimer>

#include "ui/ControlText.h"
#include "ui/DialogUnits.h"
#include "ui/GroupBoxControl.h"
#include "ui/PictureControl.h"

namespace {

// The text a control was given, kept as written: labels show it transformed.
const char *const kTextProperty = "templateText";

// Keeps the raw text as a property before handing it to the widget, so ItemText can return a
// label's ampersands or a picture's resource path although neither is shown. A progress bar
// matches no branch and gets the property only.
void ShowText(QWidget *control, const QString &text) {
    control->setProperty(kTextProperty, text);
    if (qobject_cast<PictureControl *>(control)) return;  // shows its bitmap only
    if (auto *button = qobject_cast<QAbstractButton *>(control)) button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(control)) label->setText(LabelDisplayText(text));
    else if (auto *group = qobject_cast<QGroupBox *>(control)) {
        group->setTitle(text);
        group->setAccessibleName(LabelDisplayText(text));  // a group within a group would take the outer title
    }
    else if (auto *edit = qobject_cast<QLineEdit *>(control)) edit->setText(text);
    else if (auto *multi = qobject_cast<QPlainTextEdit *>(control)) multi->setPlainText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // A list without an edit field has nowhere to put free text; what it shows follows its
        // selection.
        if (combo->isEditable()) combo->setEditText(text);
    }
}

}  // namespace

Dialog::Dialog(DialogTemplate dialogTemplate, QWidget *parent)
    : QDialog(parent), m_template(std::move(dialogTemplate)) {
    if (m_template.frame == FrameKind::MainWindow) {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
    } else {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    // Must come before BuildControls, which measures font() to turn dialog units into pixels.
    setFont(DialogFont(m_template.fontFamily, m_template.pointSize));
    // Makes the controls reachable by id right after construction. DoModal builds them again, so
    // changes made to them before that call are lost.
    BuildControls();
}

Dialog::~Dialog() = default;

// Deletes the previous controls, creates and places new ones in template order, then links labels.
// The order of the template matters: ContainerOf knows only the controls added so far, so a group
// box must come before what it holds.
void Dialog::BuildControls() {
    // Backwards, so what a group box holds goes before the group box that would delete it too.
    for (auto control = m_controls.rbegin(); control != m_controls.rend(); ++control) delete *control;
    m_controls.clear();
    m_decorations.clear();

    // The caption comes back with every rebuild, so a title given through SetTitle before DoModal
    // does not last.
    setWindowTitle(m_template.caption);
    const DialogBaseUnits units = BaseUnitsOf(font());
    const QSize size = DialogUnitsToPixels(units, 0, 0, m_template.width, m_template.height).size();
    setFixedSize(size);  // controls sit at fixed places: a larger window shows blank space, a smaller one hides them

    for (const ControlSpec &entry : m_template.controls) {
        QRect place = DialogUnitsToPixels(units, entry.x, entry.y, entry.width, entry.height);
        if (entry.styles & style::kDecorative) {
            QWidget *surface = ContainerOf(place);
            // Moves the rectangle from window to surface coordinates: with a group box at (20,
            // 30), a text at (25, 50) is drawn at (5, 20) inside it.
            Decoration decoration{place.translated(-surface->mapTo(this, QPoint())), entry.text};
            if (auto *group = qobject_cast<GroupBoxControl *>(surface)) group->AddDecoration(std::move(decoration));
            else m_decorations.push_back(std::move(decoration));
            // No widget is made for this entry, so its id gets no object name, handler or label
            // link.
            continue;
        }
        QWidget *control = CreateControl(entry);
        // Item searches by this name, so 1005 becomes "1005". A control without an id gets an
        // empty name, which even Item(kNoId) cannot match, as that looks for "-1".
        control->setObjectName(entry.id == kNoId ? QString() : QString::number(entry.id));
        // The size has to be final before ContainerOf tests whether the control fits within a
        // group box.
        if (entry.kind == ControlKind::Picture) place.setSize(control->sizeHint());  // sized by its bitmap
        if (entry.kind == ControlKind::ComboList || entry.kind == ControlKind::ComboEditable)
            place.setHeight(control->sizeHint().height());  // the template height is the dropped list's
        // Inside its group box the control is read with the group's title, and radios are
        // exclusive among the radios of their group only.
        QWidget *container = ContainerOf(place);
        // The parent changes before the geometry is set, because the geometry is relative to the
        // parent.
        if (container != this) control->setParent(container);
        control->setGeometry(place.translated(-container->mapTo(this, QPoint())));
        // Below every control it overlaps, so a click on any of them reaches it.
        if (entry.kind == ControlKind::GroupBox) control->lower();
        control->setEnabled(!(entry.styles & style::kDisabled));
        // Qt hides a widget when its parent changes, so visibility is set explicitly after that
        // step.
        control->setVisible(!(entry.styles & style::kHidden));
        if (entry.id != kNoId) ConnectHandlers(control, entry.id);
        // Added only after its container is chosen: a group box already in the list would contain
        // its own rectangle and could become its own parent.
        m_controls.push_back(control);
    }
    // A second pass, since a label may come later in the template than the control it names.
    for (const ControlSpec &entry : m_template.controls) {
        if (entry.label == kNoId) continue;
        if (auto *label = qobject_cast<QLabel *>(Item(entry.label))) label->setBuddy(Item(entry.id));
    }
}

// Picks the smallest group box that holds the whole rectangle. In a 300x200 window, a place inside
// both a 200x100 and a 100x50 box goes to the latter, 5000 being less than 20000, whichever comes
// first. A control that sticks out of a box by one pixel does not belong to it.
QWidget *Dialog::ContainerOf(const QRect &place) {
    QWidget *container = this;
    int containerArea = width() * height();
    for (QWidget *control : m_controls) {
        if (!qobject_cast<GroupBoxControl *>(control)) continue;
        // A nested group box has coordinates relative to its outer box, so it is mapped to the
        // window before comparing with `place`.
        const QRect group(control->mapTo(this, QPoint()), control->size());
        const int area = group.width() * group.height();
        if (group.contains(place) && area < containerArea) {
            container = control;
            containerArea = area;
        }
    }
    return container;
}

// Returns a widget that is a child of the window but has no name, place or handlers yet;
// BuildControls adds those. The initial text goes through ShowText, the same path SetItemText uses
// later.
QWidget *Dialog::CreateControl(const ControlSpec &entry) {
    QWidget *control = nullptr;
    switch (entry.kind) {
    case ControlKind::PushButton: {
        auto *button = new QPushButton(this);
        button->setAutoDefault(false);  // no button is the default; Enter is handled in keyPressEvent
        // A flat template button keeps a thin frame; Qt's flat button would lose its frame entirely.
        if (entry.styles & style::kFlat)
            button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(dark); background: palette(button); }"
                                                 "QPushButton:pressed { background: palette(mid); }"));
        control = button;
        break;
    }
    case ControlKind::Static: {
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment((entry.styles & style::kRightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        control = label;
        break;
    }
    case ControlKind::Picture: {
        auto *picture = new PictureControl(this);
        picture->setPixmap(QPixmap(entry.text));
        if (entry.styles & style::kBorder) picture->setFrameStyle(QFrame::Box | QFrame::Plain);
        picture->SetReportsClicks(entry.styles & style::kReportsClicks);
        control = picture;
        break;
    }
    case ControlKind::GroupBox: control = new GroupBoxControl(this); break;
    case ControlKind::ComboList:
    case ControlKind::ComboEditable: {
        auto *combo = new QComboBox(this);
        combo->setEditable(entry.kind == ControlKind::ComboEditable);
        // Without this, pressing Enter in the field would add the typed text to the list.
        if (combo->isEditable()) combo->setInsertPolicy(QComboBox::NoInsert);
        control = combo;
        break;
    }
    case ControlKind::Edit: {
        auto *edit = new QLineEdit(this);
        // The pattern also accepts an empty field and any number of digits, so code reading it
        // must handle both. The edit owns the validator.
        if (entry.styles & style::kDigitsOnly)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        control = edit;
        break;
    }
    case ControlKind::MultiLineEdit: {
        auto *edit = new QPlainTextEdit(this);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setTabChangesFocus(true);  // Tab moves on, as in any dialog
        control = edit;
        break;
    }
    case ControlKind::CheckBox: control = new QCheckBox(this); break;
    // Auto-exclusive, as screen readers need to announce it as a radio button.
    case ControlKind::Radio: control = new QRadioButton(this); break;
    case ControlKind::Progress: {
        auto *bar = new QProgressBar(this);
        // SetProgressPos clamps to this range, so positions act as percentages.
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        control = bar;
        break;
    }
    }
    ShowText(control, entry.text);
    return control;
}

void Dialog::ConnectHandlers(QWidget *control, int id) {
    // The handler is looked up at the click, not when connecting: the constructor builds controls
    // before a derived class can register anything. An id without a handler does nothing.
    auto clicked = [this, id] {
        const auto handler = m_clickHandlers.find(id);
        if (handler != m_clickHandlers.end()) handler->second();
    };
    // Tested before QAbstractButton, which a radio button also is; otherwise it would be connected
    // to clicked instead of toggled.
    if (auto *radio = qobject_cast<QRadioButton *>(control)) {
        // A click, an arrow key and a screen reader's "toggle" all check it; the program's own
        // changes (CheckItem) are not reported.
        connect(radio, &QRadioButton::toggled, this, [clicked](bool on) {
            // The radio that loses its check also emits toggled, with false; skipping that leaves
            // one report per choice.
            if (on) clicked();
        });
    } else if (auto *button = qobject_cast<QAbstractButton *>(control))
        connect(button, &QAbstractButton::clicked, this, clicked);
    else if (auto *picture = qobject_cast<PictureControl *>(control))
        connect(picture, &PictureControl::clicked, this, clicked);
    else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // Qt also emits activated when the user picks the entry already selected, so a handler may
        // run without any change.
        connect(combo, &QComboBox::activated, this, [this, id] {
            const auto handler = m_selectionHandlers.find(id);
            if (handler != m_selectionHandlers.end()) handler->second();
        });
    }
}

// Registering the same id again replaces the earlier handler.
void Dialog::OnClicked(int id, std::function<void()> handler) { m_clickHandlers[id] = std::move(handler); }

void Dialog::OnSelectionChanged(int id, std::function<void()> handler) {
    m_selectionHandlers[id] = std::move(handler);
}

// Every call starts over from the template, so OnInitDialog must fill in texts, checks and combo
// entries each time. It runs after the build because it needs the new controls, and before exec,
// which blocks until done is called.
int Dialog::DoModal() {
    BuildControls();
    OnInitDialog();
    return exec();
}

// Timers stop first so that no tick reaches OnTimer after OnDestroy has begun its cleanup, and
// done comes last because it ends the modal loop. The timer objects stay in the map for a later
// SetTimer.
void Dialog::EndDialog(int result) {
    for (auto &[id, timer] : m_timers) timer->stop();
    OnDestroy();
    done(result);
}

void Dialog::OnCancel() { EndDialog(QDialog::Rejected); }
void Dialog::OnOK() { EndDialog(QDialog::Accepted); }
// Qt calls this for Esc and the close box, so an OnCancel override that does not end the window
// keeps it open. EndDialog uses done rather than reject, so the call does not come back here.
void Dialog::reject() { OnCancel(); }

void Dialog::keyPressEvent(QKeyEvent *event) {
    // Key_Enter is the key on the numeric keypad. All other keys go to QDialog, which turns Esc
    // into reject.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    // With no default button, Enter presses the push button that has the focus, and anywhere
    // else is the OK command.
    if (auto *button = qobject_cast<QPushButton *>(focusWidget())) button->click();
    else OnOK();
}

void Dialog::OnTimer(int) {}

// Returns null for an unknown id; the methods taking an id then do nothing or answer with empty
// text, false, -1 or 0. Do not keep the pointer across DoModal, which deletes the controls.
QWidget *Dialog::Item(int id) const {
    const QString name = QString::number(id);
    for (QWidget *control : m_controls)
        if (control->objectName() == name) return control;
    return nullptr;
}

void Dialog::SetItemText(int id, const QString &text) {
    if (QWidget *control = Item(id)) ShowText(control, text);
}

// Fields the user can change are read from the widget. Other controls return the text as it was
// given, so a label set to "&Name" yields "&Name" while showing "Name".
QString Dialog::ItemText(int id) const {
    QWidget *control = Item(id);
    if (!control) return {};
    if (auto *edit = qobject_cast<QLineEdit *>(control)) return edit->text();
    if (auto *multi = qobject_cast<QPlainTextEdit *>(control)) return multi->toPlainText();
    if (auto *combo = qobject_cast<QComboBox *>(control)) return combo->currentText();
    return control->property(kTextProperty).toString();
}

void Dialog::EnableItem(int id, bool enable) {
    if (QWidget *control = Item(id)) control->setEnabled(enable);
}

// Also false while the group box holding the control is disabled, since Qt passes that state down.
bool Dialog::IsItemEnabled(int id) const {
    QWidget *control = Item(id);
    return control && control->isEnabled();
}

void Dialog::ShowItem(int id, bool show) {
    if (QWidget *control = Item(id)) control->setVisible(show);
}

// Asks for the control's own hidden flag, because isVisible would be false for every control until
// the window itself is shown.
bool Dialog::IsItemShown(int id) const {
    QWidget *control = Item(id);
    return control && !control->isHidden();
}

void Dialog::CheckItem(int id, bool check) {
    auto *button = qobject_cast<QAbstractButton *>(Item(id));
    if (!button) return;
    // Without the blocker, checking a radio from code would emit toggled and run its click
    // handler.
    const QSignalBlocker quiet(button);  // not a click
    if (!check && button->autoExclusive()) {
        // An auto-exclusive radio refuses to leave its group with none checked.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
        return;
    }
    // Checking a radio unchecks its neighbours, whose signals are not blocked; ConnectHandlers
    // ignores those because they report false.
    button->setChecked(check);
}

bool Dialog::IsItemChecked(int id) const {
    auto *button = qobject_cast<QAbstractButton *>(Item(id));
    return button && button->isChecked();
}

void Dialog::AddComboEntry(int id, const QString &text) {
    auto *combo = qobject_cast<QComboBox *>(Item(id));
    if (!combo) return;
    // Read before the insertion, as Qt selects the first entry added to an empty list. With
    // entries already present, the current selection stays.
    const bool wasEmpty = combo->count() == 0;
    combo->addItem(text);
    if (wasEmpty) combo->setCurrentIndex(-1);  // adding an entry selects nothing
}

// An index past the end clears the selection: with three entries, 2 selects the last and 3 selects
// none. The selection handler does not run, as activated reports user choices only.
void Dialog::SetComboSelection(int id, int index) {
    if (auto *combo = qobject_cast<QComboBox *>(Item(id))) combo->setCurrentIndex(index < combo->count() ? index : -1);
}

int Dialog::ComboSelection(int id) const {
    auto *combo = qobject_cast<QComboBox *>(Item(id));
    if (!combo) return -1;
    const int index = combo->currentIndex();
    // Typing leaves the current index where it was. If entry 1 is "Blue" and the user changes the
    // field to "Blues", the index is still 1 but the texts differ, so the answer is -1.
    if (index >= 0 && combo->isEditable() && combo->currentText() != combo->itemText(index)) return -1;
    return index;
}

// QProgressBar ignores values outside its range, so without clamping 130 would leave the bar where
// it was instead of filling it.
void Dialog::SetProgressPos(int id, int position) {
    if (auto *bar = qobject_cast<QProgressBar *>(Item(id)))
        bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

int Dialog::ProgressPos(int id) const {
    auto *bar = qobject_cast<QProgressBar *>(Item(id));
    return bar ? bar->value() : 0;
}

void Dialog::ScrollToLastLine(int id) {
    auto *edit = qobject_cast<QPlainTextEdit *>(Item(id));
    if (!edit) return;
    // The line break that ends the last line opens an empty one; bring the last line with text
    // into view, scrolling only as far as that needs.
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    // For "a\nb\n" the end lies in an empty third block, and one step back reaches "b". In an
    // empty document there is no previous block and the cursor stays.
    if (cursor.block().text().isEmpty()) cursor.movePosition(QTextCursor::PreviousBlock);
    // This replaces the user's caret position and selection in the edit.
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

// The name lives on the widget and is lost with each rebuild, so set it from OnInitDialog or
// later.
void Dialog::NameItem(int id, const QString &name) {
    if (QWidget *control = Item(id)) control->setAccessibleName(LabelDisplayText(name));
}

void Dialog::paintEvent(QPaintEvent *) { PaintDecorations(*this, m_decorations); }

void Dialog::SetTitle(const QString &title) { setWindowTitle(title); }
QString Dialog::Title() const { return windowTitle(); }

void Dialog::SetTimer(int timerId, int milliseconds) {
    // A reference into the map: a new id gets a null entry, and the assignment below fills it.
    // Each id keeps one QTimer, connected once, so setting it again does not multiply the OnTimer
    // calls.
    QTimer *&timer = m_timers[timerId];
    if (!timer) {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, timerId] { OnTimer(timerId); });
    }
    timer->start(milliseconds);
}

void Dialog::KillTimer(int timerId) {
    // Uses find because indexing would add a null timer for an unknown id, which EndDialog would
    // then dereference.
    const auto found = m_timers.find(timerId);
    if (found != m_timers.end()) found->second->stop();
}

bool Dialog::IsTimerRunning(int timerId) const {
    const auto found = m_timers.find(timerId);
    return found != m_timers.end() && found->second->isActive();
}
