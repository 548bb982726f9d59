// SPDX-License-Identifier: MIT
// A window described as data: its caption, size and font, and a table of controls placed in dialog
// units, each found later by its numeric id. A control that lies within a group box belongs to it,
// as screen readers and radio groups expect.
#pragma once

#include <QString>
#include <vector>

enum class ControlKind {
    PushButton,
    Static,         // a label
    Picture,        // a bitmap from the program's resources
    GroupBox,
    ComboList,      // drop-down list, no typing
    ComboEditable,  // drop-down with an editable field
    Edit,
    MultiLineEdit,
    CheckBox,
    Radio,
    Progress,
};

namespace style {
constexpr unsigned kNone = 0;
constexpr unsigned kDisabled = 1u << 0;
constexpr unsigned kBorder = 1u << 1;
constexpr unsigned kReportsClicks = 1u << 2;  // pictures: a click reaches the window
constexpr unsigned kHidden = 1u << 3;         // created hidden
constexpr unsigned kFlat = 1u << 4;
constexpr unsigned kRightAligned = 1u << 5;
constexpr unsigned kDigitsOnly = 1u << 6;
// Statics: text drawn on the window, no control of its own, so screen readers never reach it
// (the underscore lines that only decorate).
constexpr unsigned kDecorative = 1u << 7;
}  // namespace style

constexpr int kNoId = -1;

struct ControlSpec {
    int id;
    ControlKind kind;
    QString text;  // for pictures, the resource path of the bitmap
    int x, y, width, height;  // dialog units
    unsigned styles = style::kNone;
    int label = kNoId;  // the static whose text names this control to screen readers
};

enum class FrameKind {
    MainWindow,  // minimise box, shown in the taskbar
    Modal,       // fixed modal frame with a close box
};

struct DialogTemplate {
    int id;
    QString caption;
    int width, height;  // dialog units
    QString fontFamily;
    int pointSize;
    FrameKind frame;
    std::vector<ControlSpec> controls;
};
