#include "error_display.h"

#include <QMessageBox>

#include "application_title.h"

// ErrorDisplayText: a message that ends in a letter, a digit or any other
// character above "." gets a full stop; one that ends in ".", "!", ")" or
// a blank keeps its own ending.
QString ErrorDisplayText(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QString ErrorMessage(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

void ShowError(const std::exception& error, QWidget* parent)
{
    if (dynamic_cast<const EAbort*>(&error))
        return;
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorDisplayText(ErrorMessage(error)), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
