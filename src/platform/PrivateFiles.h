#pragma once

#include <QFile>
#include <QString>

// Creates the files and folders the program writes so that only their owner can read them
// (folders 0700, files 0600), whatever the umask: captures, logs, the database and the mail log are private.
namespace PrivateFiles {

// Creates the folder and any missing parents, and makes the folder itself owner-only.
// True when the folder exists afterwards.
bool makeFolder(const QString &path);
// Opens the file, creating it owner-only; a file that already exists is made owner-only too.
bool open(QFile &file, QIODevice::OpenMode mode);
// Creates an empty owner-only file, or makes an existing one owner-only, for files another library writes.
bool makeFile(const QString &path);

} // namespace PrivateFiles
