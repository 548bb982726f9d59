// SPDX-License-Identifier: MIT
// Message boxes, modal to their owner: one OK button, or a question answered Yes or No. Tests
// answer them instead of a person.
#pragma once

#include <QString>
#include <functional>

class QWidget;

enum class MessageIcon { Information, Warning, Error };

struct MessageBoxRequest {
    QWidget *owner;
    QString text;
    QString caption;
    MessageIcon icon;
};

// Returns once the box has been closed.
void ShowMessageBox(const MessageBoxRequest &request);

// Replaces the box for tests; an empty function restores the real one.
void SetMessageBoxHandlerForTesting(std::function<void(const MessageBoxRequest &)> handler);

// Asks with Yes and No buttons, No being the answer Enter and Esc give; true for Yes.
bool AskYesNo(const MessageBoxRequest &request);

// Replaces the question for tests; an empty function restores the real one.
void SetQuestionHandlerForTesting(std::function<bool(const MessageBoxRequest &)> handler);
