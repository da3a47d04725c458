#include "ProgramFolderFixture.h"

#include "core/ProgramFolder.h"
#include "core/Settings.h"
#include "persistence/ResultDatabase.h"
#include "widget/CommonServices.h"

#include <QFile>

ProgramFolderFixture::ProgramFolderFixture() : m_platform(m_ownPlatform) {}

ProgramFolderFixture::ProgramFolderFixture(FakePlatform &platform) : m_platform(platform) {}

ProgramFolderFixture::~ProgramFolderFixture() = default;

bool ProgramFolderFixture::start(const QByteArray &settings, QString *error)
{
    enter();
    if (!writeSettings(settings)) {
        *error = QStringLiteral("cannot write %1").arg(homeFile(QStringLiteral("cxauto.xdv")));
        return false;
    }
    if (!openDatabase()) {
        *error = QStringLiteral("no database");
        return false;
    }
    return true;
}

void ProgramFolderFixture::enter()
{
    qputenv("APPDATA", m_appData.path().toLocal8Bit());
    ProgramFolder::setPath(m_home.path());
    m_common = std::make_unique<CommonServices>(m_platform);
}

bool ProgramFolderFixture::writeSettings(const QByteArray &text)
{
    QFile file(homeFile(QStringLiteral("cxauto.xdv")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    file.close();
    readSettings();
    return true;
}

void ProgramFolderFixture::readSettings()
{
    m_settings = std::make_unique<Settings>(m_home.path(), m_platform);
    m_settings->load();
}

bool ProgramFolderFixture::openDatabase()
{
    return ResultDatabase::openDatabase(m_appData.path(), m_home.path());
}

void ProgramFolderFixture::keepSettings()
{
    QFile file(homeFile(QStringLiteral("cxauto.xdv")));
    m_keptFile = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ProgramFolderFixture::restoreSettings()
{
    QFile file(homeFile(QStringLiteral("cxauto.xdv")));
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(m_keptFile) == m_keptFile.size();
    file.close();
    // Read again only when asked for: the settings store caches a file by its size and time, and a test that writes
    // one of the same size within that time right after would read the old values.
    m_settings.reset();
    return written;
}

Settings &ProgramFolderFixture::settings()
{
    if (!m_settings)
        readSettings();
    return *m_settings;
}
