#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class Platform;
class SettingsFile;

// The passwords of the settings file, stored protected for the current user, and the notices when one can no
// longer be used or stored.
class SavedPasswords : public QObject
{
    Q_OBJECT

public:
    SavedPasswords(SettingsFile &file, Platform &platform, QObject *parent = nullptr);

    // The password in clear text; empty when none is stored or it cannot be opened. A value in the older plain
    // Base64 form is stored protected at once.
    QString read(const QString &key);
    // Stores the password protected for the current user; false when it cannot be protected or the file cannot be
    // written, and then the password is kept in memory for the rest of the run.
    bool write(const QString &key, const QString &plainText);

signals:
    // Once per password and run: a saved password cannot be used any more, or the key file is refused.
    void notice(const QString &text);

private:
    enum class SecretSave
    {
        Saved,
        NotProtected,
        NotWritten
    };
    enum class PasswordProblem
    {
        Unreadable,   // the stored value does not open
        Removed,      // an older readable value that could not be protected, taken out of the file
        StillReadable // an older readable value that the file could not take back protected
    };

    SecretSave saveProtected(const QString &key, const QString &plainText);
    void convertLegacyPassword(const QString &key, const QString &password);
    void notePasswordProblem(const QString &key, PasswordProblem problem);
    bool noteRefusedKey();

    SettingsFile &m_file;
    Platform &m_platform;
    QSet<QString> m_reportedPasswords;
    bool m_refusedKeyReported = false;
    QHash<QString, QString> m_unsavedPasswords; // in memory only: protection was unavailable
};
