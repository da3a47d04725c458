#include "core/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QSharedMemory>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath()
{
    QString folder = qEnvironmentVariable("QUILLFINCH_LOCK_DIR");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QDir::tempPath();
#ifdef Q_OS_WIN
    return folder + QLatin1String("/quillfinch.lock");
#else
    return folder + QStringLiteral("/quillfinch-%1.lock").arg(::getuid());
#endif
}

bool SingleInstance::acquire()
{
#ifdef Q_OS_WIN
    m_memory = std::make_unique<QSharedMemory>();
    m_memory->setNativeKey(QStringLiteral("quillfinch"));
    if (m_memory->attach(QSharedMemory::ReadWrite))
        return false;
    return m_memory->create(1, QSharedMemory::ReadWrite);
#else
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // A lock whose owner no longer runs is stale and taken over at once.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
#endif
}
