// Program start-up and end: the application's font and icon, the main
// window, the event loop.
#pragma once

#include <functional>
#include <memory>

#include <QIcon>

class TDemoApplication;
class TDIZEvarDemoForm;

using TFormFactory = std::function<std::unique_ptr<TDIZEvarDemoForm>()>;

// The application icon, at every size the program carries.
QIcon ApplicationIcon();

// Creates the main window with `createForm` (by default the plain window),
// shows it and runs the event loop until it is closed; returns the exit
// code: 0 after the window was closed, 1 when creating the window failed,
// which is shown in an error box first.
int RunDemo(TDemoApplication& app, const TFormFactory& createForm = {});
