#include "core/ProgramFolder.h"

#include "core/SettingsFile.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

ProgramFolder::Mode ProgramFolder::s_mode = ProgramFolder::Mode::Portable;
QString ProgramFolder::s_settings;
QString ProgramFolder::s_data;
QString ProgramFolder::s_shared;

namespace {

QString subfolder(QStandardPaths::StandardLocation location)
{
    const QString base = QStandardPaths::writableLocation(location);
    return base.isEmpty() ? QString() : QDir::cleanPath(base + QLatin1String("/QuillfinchS"));
}

} // namespace

void ProgramFolder::choose(const QString &homeOption, const QString &executableFolder)
{
    if (!homeOption.isEmpty()) {
        setPath(homeOption);
    } else {
        const QFileInfo folder(executableFolder);
        if (QFileInfo::exists(folder.filePath() + QLatin1Char('/') + QLatin1String(SettingsFile::kFileName)) &&
            folder.isWritable())
            setPath(executableFolder);
        else
            setInstalled(userSettingsFolder(), userDataFolder(), sharedFolderBeside(executableFolder));
    }
    s_shared = sharedFolderBeside(executableFolder);
}

void ProgramFolder::setPath(const QString &folder)
{
    s_mode = Mode::Portable;
    s_settings = QDir(folder).absolutePath();
    s_data = s_settings;
}

void ProgramFolder::setInstalled(const QString &settingsFolder, const QString &dataFolder, const QString &sharedFolder)
{
    s_mode = Mode::Installed;
    s_settings = QDir(settingsFolder).absolutePath();
    s_data = QDir(dataFolder).absolutePath();
    s_shared = QDir(sharedFolder).absolutePath();
}

ProgramFolder::Mode ProgramFolder::mode()
{
    return s_mode;
}

QString ProgramFolder::settingsFolder()
{
    if (s_settings.isEmpty() && QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return s_settings;
}

QString ProgramFolder::dataFolder()
{
    if (s_data.isEmpty() && QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return s_data;
}

QString ProgramFolder::settingsFile(const QString &name)
{
    return settingsFolder() + QLatin1Char('/') + name;
}

QString ProgramFolder::dataFile(const QString &name)
{
    return dataFolder() + QLatin1Char('/') + name;
}

QString ProgramFolder::shippedFile(const QString &name)
{
    if (s_mode == Mode::Portable) {
        const QString own = settingsFile(name);
        if (s_shared.isEmpty() || QFileInfo::exists(own))
            return own;
    }
    return s_shared + QLatin1Char('/') + name;
}

QString ProgramFolder::sharedFolderBeside(const QString &executableFolder)
{
    return QDir::cleanPath(QDir(executableFolder).absolutePath() + QLatin1String("/../share/quillfinch"));
}

QString ProgramFolder::userSettingsFolder()
{
    return subfolder(QStandardPaths::GenericConfigLocation);
}

QString ProgramFolder::userDataFolder()
{
    return subfolder(QStandardPaths::GenericDataLocation);
}

bool ProgramFolder::prepare(QString *why)
{
    if (s_mode == Mode::Portable)
        return true;
    for (const QString &folder : {s_settings, s_data}) {
        if (!PrivateFiles::makeFolder(folder)) {
            if (why)
                *why = QStringLiteral("cannot make the folder %1").arg(folder);
            return false;
        }
    }
    const QString name = QLatin1String(SettingsFile::kFileName);
    QFile shipped(shippedFile(name));
    if (!shipped.open(QIODevice::ReadOnly))
        return true;
    const QByteArray defaults = shipped.readAll();
    // NewOnly: a file that exists (the user's, or one a second copy has just written) is never replaced.
    QFile settings(settingsFile(name));
    if (PrivateFiles::open(settings, QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (settings.write(defaults) != defaults.size() || !settings.flush()) {
            settings.close();
            settings.remove(); // a half-written file would hide the defaults on the next start
        }
    }
    return true;
}
