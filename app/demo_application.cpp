/*
 * Delivers each event through Qt and turns an exception escaping its handler into an error box
 * over the active window, reporting the event unhandled.
 */
#include "demo_application.h"

#include <exception>
#include <stdexcept>

#include "error_display.h"

TDemoApplication::TDemoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TDemoApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowError(error, activeWindow());
    } catch (...) {
        ShowError(std::runtime_error("Unknown error"), activeWindow());
    }
    return false;
}
