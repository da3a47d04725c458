#pragma once

#include "core/InstanceChannel.h"

#include <QString>
#include <QStringList>

#include <memory>

class InstanceLock;

// Keeps a second copy of the program from running on the same desktop, under the key "quillfinch", and lets a second
// start hand its command line to the copy that runs. A copy that was killed does not block the next start.
class SingleInstance
{
public:
    // How long a second start waits for the running copy to acknowledge its command line.
    static constexpr int kHandOverLimitMs = 10000;

    SingleInstance();
    ~SingleInstance();

    // True when this process now holds the lock for the rest of its run; it then listens on channel() for the
    // command lines of later starts (when it cannot, it says so in the log and runs on without).
    bool acquire();
    InstanceChannel &channel() { return *m_channel; }

    // A start that did not get the lock: hands its arguments (without the program's name) to the running copy.
    InstanceChannel::Delivery handOver(const QStringList &arguments, QString *error,
                                       int timeoutMs = kHandOverLimitMs) const;

private:
    QString channelName() const;

    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<InstanceChannel> m_channel;
};
