#include "ProgramFolderFixture.h"

#include "core/CConfig.h"
#include "core/ProgramFolder.h"
#include "persistence/CResultDatabase.h"
#include "widget/CCommonFun.h"

#include <QFile>

ProgramFolderFixture::ProgramFolderFixture() = default;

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
    m_common = std::make_unique<CCommonFun>(m_platform);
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
    m_config = std::make_unique<CConfig>(m_home.path(), m_platform);
    m_config->readAll();
}

bool ProgramFolderFixture::openDatabase()
{
    return CResultDatabase::openDatabase(m_appData.path(), m_home.path());
}
