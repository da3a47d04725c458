#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>

namespace PrivateFiles {
namespace {

constexpr QFileDevice::Permissions kFileModes = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kFolderModes = kFileModes | QFileDevice::ExeOwner;

} // namespace

bool makeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir()) {
        QDir dir;
        // The parents are the user's own folders (or the program folder): their modes stay as they are.
        if (!dir.mkpath(info.absolutePath()))
            return false;
        if (!dir.mkdir(path, kFolderModes) && !QFileInfo(path).isDir())
            return false;
    }
    return QFile::setPermissions(path, kFolderModes);
}

bool open(QFile &file, QIODevice::OpenMode mode)
{
    if (!file.open(mode, kFileModes))
        return false;
    file.setPermissions(kFileModes); // an older file may still be readable by others
    return true;
}

bool makeFile(const QString &path)
{
    QFile file(path);
    return open(file, QIODevice::ReadWrite);
}

} // namespace PrivateFiles
