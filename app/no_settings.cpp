#include "no_settings.h"

#include <QCoreApplication>
#include <QSettings>

// The program's own file is a file, so no folder of settings can be made
// below it, and nothing is found there: on every system, with no special
// device and no folder of our own that would be litter itself. The native
// format becomes the file format first, so that the registry of Windows is
// no way round.
void KeepQtSettingsNowhere()
{
    const QString nowhere = QCoreApplication::applicationFilePath() + QStringLiteral("/no-settings");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}
