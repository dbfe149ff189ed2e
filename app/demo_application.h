// The application object: the event loop and its default error display.
#pragma once

#include <QApplication>

class TDemoApplication : public QApplication {
    Q_OBJECT
public:
    TDemoApplication(int& argc, char** argv);

    // Delivers an event; an error that leaves the handler ends that handler
    // only: it is shown by the default error display and the loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;
};
