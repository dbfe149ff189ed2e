#include "busy_cursor.h"

#include <QApplication>
#include <QCursor>

// The override cursor stands over every window of the program, so that it
// shows wherever the pointer is; made and taken back in pairs, it leaves any
// cursor set before it as it was.
TBusyCursor::TBusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TBusyCursor::~TBusyCursor()
{
    QApplication::restoreOverrideCursor();
}
