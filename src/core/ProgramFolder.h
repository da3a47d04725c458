#pragma once

#include <QString>

// The folder that holds everything the program keeps beside its executable (or the --home folder).
class ProgramFolder
{
public:
    static QString path();
    static void setPath(const QString &folder);
    // path() + "/" + name
    static QString file(const QString &name);

private:
    static QString s_path;
};
