#include "start_up.h"

#include <exception>

#include "demo_application.h"
#include "dizevar_demo_form.h"
#include "error_display.h"
#include "no_settings.h"
#include "window_font.h"

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/dizevar/dizevar-demo-%1.png").arg(size), QSize(size, size));
    return icon;
}

// RunDemo: nothing is read at start and nothing written at the end (Qt's
// settings go nowhere); the
// window and its store are destroyed before the application object.
int RunDemo(TDemoApplication& app, const TFormFactory& createForm)
{
    KeepQtSettingsNowhere();
    InstallWindowFont();
    app.setWindowIcon(ApplicationIcon());

    std::unique_ptr<TDIZEvarDemoForm> form;
    try {
        form = createForm ? createForm() : std::make_unique<TDIZEvarDemoForm>();
    } catch (const std::exception& error) {
        ShowError(error);
        return 1;
    }
    DIZEvarDemoForm = form.get();
    form->show();
    const int exitCode = app.exec();
    DIZEvarDemoForm = nullptr;
    form.reset();
    return exitCode;
}
