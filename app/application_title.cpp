#include "application_title.h"

#include <QCoreApplication>
#include <QFileInfo>

// TitleOfExecutable: the title rule applied to one path.
QString TitleOfExecutable(const QString& filePath)
{
    QString name = QFileInfo(filePath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

// ApplicationTitle: the running executable's path, as the system reports
// it, through the title rule.
QString ApplicationTitle()
{
    return TitleOfExecutable(QCoreApplication::applicationFilePath());
}
