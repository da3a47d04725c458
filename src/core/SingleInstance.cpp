#include "core/SingleInstance.h"

#include "platform/InstanceLock.h"

SingleInstance::SingleInstance() : m_lock(std::make_unique<InstanceLock>("quillfinch")) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    return m_lock->tryAcquire();
}
