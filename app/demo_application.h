// The application object: the event loop and its default error display.
#pragma once

#include <QApplication>

class TDemoApplication : public QApplication {
    Q_OBJECT
public:
    TDemoApplication(int& argc, char** argv);

    // Delivers an event; an error that leaves its handler ends that handler
    // only: it is shown by the default error display and the loop goes on.
    // (The window's commands show their errors before they reach Qt's own
    // dispatch; this is the last resort for any other handler.)
    bool notify(QObject* receiver, QEvent* event) override;
};
