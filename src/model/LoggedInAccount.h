#pragma once

#include <QString>

// The marketplace account the program is logged in with, as the site's login cookie names it: the first name found
// in a run stays for the whole run (the tabs share one).
class LoggedInAccount
{
public:
    QString name() const { return m_name; }
    // Takes the name unless one is known already or it is empty; true when it was taken.
    bool take(const QString &name);

private:
    QString m_name;
};
