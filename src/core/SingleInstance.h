#pragma once

#include <memory>

class InstanceLock;

// Keeps a second copy of the program from running on the same desktop, under the key "quillfinch". A copy that was
// killed does not block the next start.
class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();

    // True when this process now holds the lock for the rest of its run.
    bool acquire();

private:
    std::unique_ptr<InstanceLock> m_lock;
};
