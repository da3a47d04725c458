#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolder::s_path;

QString ProgramFolder::path()
{
    if (s_path.isEmpty() && QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return s_path;
}

void ProgramFolder::setPath(const QString &folder)
{
    s_path = QDir(folder).absolutePath();
}

QString ProgramFolder::file(const QString &name)
{
    return path() + QLatin1Char('/') + name;
}
