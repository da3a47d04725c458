#pragma once

#include <QString>

#include <memory>

class QLockFile;
class QSharedMemory;

// Keeps a second copy of the program from running on the same desktop. On Unix a lock file (a copy that was
// killed does not block the next start); on Windows the shared-memory key "quillfinch".
class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();

    // True when this process now holds the lock for the rest of its run.
    bool acquire();

    // Where the lock file lives on Unix: QUILLFINCH_LOCK_DIR when set, else the user's runtime or temp folder.
    static QString lockFilePath();

private:
#ifdef Q_OS_WIN
    std::unique_ptr<QSharedMemory> m_memory;
#else
    std::unique_ptr<QLockFile> m_lock;
#endif
};
