#include "model/LoggedInAccount.h"

bool LoggedInAccount::take(const QString &name)
{
    if (!m_name.isEmpty() || name.isEmpty())
        return false;
    m_name = name;
    return true;
}
