// Message boxes with one OK button, modal to their owner. Tests answer them instead of a person.
#pragma once

#include <QString>
#include <functional>

class QWidget;

enum class MessageIcon { Information, Error };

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
