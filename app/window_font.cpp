/*
 * Registers the Tahoma files found at two fixed paths with the application's fonts once per
 * process, and builds the window's 11-pixel Tahoma with a sans-serif fallback.
 */
#include "window_font.h"

#include <QFile>
#include <QFontDatabase>

namespace {
const char* const kTahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};
}

void InstallWindowFont()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const char* file : kTahomaFiles)
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

QFont WindowFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}
