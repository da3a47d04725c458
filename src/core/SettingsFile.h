#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The settings file "cxauto.xdv" (INI): each operation opens it afresh, so a value written is on disk before the
// next one runs; writes are checked.
class SettingsFile
{
public:
    static constexpr const char *kFileName = "cxauto.xdv";

    explicit SettingsFile(const QString &programFolder);

    QString path() const { return m_path; }
    bool exists() const;

    QVariant value(const QString &key, const QVariant &defaultValue = {}) const;
    bool contains(const QString &key) const;
    // The UTF-8 text whose Base64 the key holds; the default when the key is absent.
    QString base64Text(const QString &key, const QString &defaultText = {}) const;
    // The values of the numbered keys prefix0, prefix1, …, up to the first absent or empty one; empty elements
    // skipped.
    QStringList indexedList(const QString &prefix) const;

    // False when the file could not be written (a read-only file or folder): the value is not stored.
    bool write(const QString &key, const QString &text);
    // Stores Base64 of the UTF-8 text (account names, mail addresses).
    bool writeBase64(const QString &key, const QString &text);
    // Replaces the numbered keys prefix0, prefix1, … (prefix "group/key") with the values, the rest of the group
    // removed, in one write of the file; false when it could not be written (the file is then as it was).
    bool writeIndexedList(const QString &prefix, const QStringList &values);
    void removeGroup(const QString &group);

    static QString fromBase64(const QString &text);
    static QString toBase64(const QString &text);

private:
    QString m_path;
};
