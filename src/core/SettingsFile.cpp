#include "core/SettingsFile.h"

#include <QDebug>
#include <QFile>
#include <QSettings>

#include <memory>

namespace {

std::unique_ptr<QSettings> openSettings(const QString &path)
{
    // Qt 6 reads and writes INI files as UTF-8.
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace

SettingsFile::SettingsFile(const QString &programFolder)
    : m_path(programFolder + QLatin1Char('/') + QLatin1String(kFileName))
{}

bool SettingsFile::exists() const
{
    return QFile::exists(m_path);
}

QVariant SettingsFile::value(const QString &key, const QVariant &defaultValue) const
{
    return openSettings(m_path)->value(key, defaultValue);
}

bool SettingsFile::contains(const QString &key) const
{
    return openSettings(m_path)->contains(key);
}

QString SettingsFile::base64Text(const QString &key, const QString &defaultText) const
{
    auto settings = openSettings(m_path);
    return settings->contains(key) ? fromBase64(settings->value(key).toString()) : defaultText;
}

QStringList SettingsFile::indexedList(const QString &prefix) const
{
    QStringList list;
    auto settings = openSettings(m_path);
    for (int i = 0;; ++i) {
        const QStringList values = settings->value(QStringLiteral("%1%2").arg(prefix).arg(i)).toStringList();
        if (values.isEmpty() || values.first().isEmpty())
            break;
        for (const QString &value : values) {
            if (!value.isEmpty())
                list.append(value);
        }
    }
    return list;
}

bool SettingsFile::write(const QString &key, const QString &text)
{
    auto settings = openSettings(m_path);
    settings->setValue(key, text);
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return true;
    qWarning() << "settings file not written:" << key;
    return false;
}

bool SettingsFile::writeBase64(const QString &key, const QString &text)
{
    return write(key, toBase64(text));
}

bool SettingsFile::writeIndexedList(const QString &prefix, const QStringList &values)
{
    auto settings = openSettings(m_path);
    settings->remove(prefix.section(u'/', 0, 0));
    for (qsizetype i = 0; i < values.size(); ++i)
        settings->setValue(prefix + QString::number(i), values.at(i));
    // One sync, one replacement of the whole file: a power loss leaves the old choice or the new one.
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return true;
    qWarning() << "settings file not written:" << prefix;
    return false;
}

void SettingsFile::removeGroup(const QString &group)
{
    openSettings(m_path)->remove(group);
}

QString SettingsFile::fromBase64(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

QString SettingsFile::toBase64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}
