// The application's title: the caption of every message box and error box.
#pragma once

#include <QString>

// The title for an executable at `filePath`: its file name without folder,
// cut at the first dot, the first character as it is and the rest in lower
// case ("/opt/x/DIZEvarDemo.exe" gives "Dizevardemo").
QString TitleOfExecutable(const QString& filePath);

// The title of the running program, from its own executable's path.
QString ApplicationTitle();
