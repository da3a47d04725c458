#include "core/SingleInstance.h"

#include "platform/InstanceLock.h"

#include <QDebug>

SingleInstance::SingleInstance()
    : m_lock(std::make_unique<InstanceLock>("quillfinch")), m_channel(std::make_unique<InstanceChannel>())
{}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    if (!m_lock->tryAcquire())
        return false;
    if (m_channel->isListening())
        return true;
    // Only the lock's holder listens, so a socket left under the name is stale and may go.
    QString error;
    if (!m_channel->listen(channelName(), &error))
        qWarning() << "instance channel: later starts cannot reach this copy:" << error;
    return true;
}

InstanceChannel::Delivery SingleInstance::handOver(const QStringList &arguments, QString *error, int timeoutMs) const
{
    return InstanceChannel::send(channelName(), arguments, timeoutMs, error);
}

QString SingleInstance::channelName() const
{
    return QString::fromStdString(m_lock->channelName());
}
