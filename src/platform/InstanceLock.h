#pragma once

#include <memory>
#include <string>

// Keeps a second copy of the program off this desktop: a named lock that the system gives up when the holding process
// ends, also when it is killed. Unix: a lock file in a folder of the user's own; Windows: a named file mapping.
class InstanceLock
{
public:
    explicit InstanceLock(std::string name);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this process now holds the lock; it is held until this object goes.
    bool tryAcquire();
    // Where the copy that holds the lock listens for later starts (a QLocalServer name), the same for every start
    // of this user in this desktop session. Unix: a socket path beside the lock file; Windows: a pipe name with the
    // user and the session in it. Empty when there is no place for it.
    std::string channelName() const;

private:
    struct Held;
    std::string m_name;
    std::unique_ptr<Held> m_held;
};
