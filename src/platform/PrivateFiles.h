#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Creates the files and folders the program writes so that only their owner can read them
// (folders 0700, files 0600), whatever the umask: captures, logs, the database and the mail log are private.
// Header-only, so that every layer can use it without linking anything.
namespace PrivateFiles {

inline constexpr QFileDevice::Permissions kFileModes = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kFolderModes = kFileModes | QFileDevice::ExeOwner;

// Creates the folder and any missing parents, and makes the folder itself owner-only.
// True when the folder exists afterwards.
inline bool makeFolder(const QString &path)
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

// Opens the file, creating it owner-only; a file that already exists is made owner-only too.
inline bool open(QFile &file, QIODevice::OpenMode mode)
{
    if (!file.open(mode, kFileModes))
        return false;
    file.setPermissions(kFileModes); // an older file may still be readable by others
    return true;
}

// Creates an empty owner-only file, or makes an existing one owner-only, for files another library writes.
inline bool makeFile(const QString &path)
{
    QFile file(path);
    return open(file, QIODevice::ReadWrite);
}

} // namespace PrivateFiles
