// The default error display: what the user sees of an error that no command
// handled.
#pragma once

#include <exception>

#include <QString>

class QWidget;

// An error of the abort kind: it ends a command silently and shows nothing.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The text shown for an error message: the message with "." appended when
// its last character's code is above that of ".".
QString ErrorDisplayText(const QString& message);

// The message of an error as the user reads it; what() is taken as UTF-8.
QString ErrorMessage(const std::exception& error);

// Shows the error in a modal box with an error icon, one OK button and the
// application title as caption; an EAbort shows nothing.
void ShowError(const std::exception& error, QWidget* parent = nullptr);
