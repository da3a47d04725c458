#include "ConfigSnapshot.h"

#include "core/CConfig.h"

ConfigSnapshot::ConfigSnapshot()
{
#define QF_KEEP_FIELD(type, name, key, kind, value) keep(CConfig::name);
    QF_CONFIG_FIELDS(QF_KEEP_FIELD)
#undef QF_KEEP_FIELD
}

ConfigSnapshot::~ConfigSnapshot()
{
    restore();
}

void ConfigSnapshot::restore() const
{
    for (const std::function<void()> &put : m_restore)
        put();
}
