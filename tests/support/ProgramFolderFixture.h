#pragma once

#include "platform/fake/FakePlatform.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class CommonServices;
class Settings;

// A program folder of a test's own: a temporary home for the settings file, an APPDATA folder for the result
// database, the recording OS layer under the common services, and the settings file put back after each test.
class ProgramFolderFixture
{
public:
    // The fixture's own recording OS layer.
    ProgramFolderFixture();
    // The test's OS layer (a recording one that also counts or answers otherwise); it outlives the fixture.
    explicit ProgramFolderFixture(FakePlatform &platform);
    ~ProgramFolderFixture();
    ProgramFolderFixture(const ProgramFolderFixture &) = delete;
    ProgramFolderFixture &operator=(const ProgramFolderFixture &) = delete;

    // Once per test program (initTestCase): the program folder and APPDATA point at the temporary folders, the
    // settings file holds this text and is read as the program reads it, and the database is open.
    bool start(const QByteArray &settings, QString *error);

    // The steps of start() one by one, for a test whose settings file comes from elsewhere.
    // The program folder and APPDATA point at the temporary folders; the common services run on the fake OS layer.
    void enter();
    // Writes the settings file anew and reads it.
    bool writeSettings(const QByteArray &text);
    // Reads the settings file as the program does, into settings().
    void readSettings();
    bool openDatabase();

    // From init() to cleanup(): whatever a test changes in the settings is put back, in the file and in settings().
    void keepSettings();
    // False when the file could not be written back.
    bool restoreSettings();

    QString home() const { return m_home.path(); }
    QString homeFile(const QString &name) const { return m_home.filePath(name); }
    QString appData() const { return m_appData.path(); }
    FakePlatform &platform() { return m_platform; }
    // The common services on that OS layer, from enter() on.
    CommonServices &common() { return *m_common; }
    Settings &settings();

private:
    QTemporaryDir m_home;
    QTemporaryDir m_appData;
    FakePlatform m_ownPlatform;
    FakePlatform &m_platform;
    std::unique_ptr<CommonServices> m_common;
    std::unique_ptr<Settings> m_settings;
    QByteArray m_keptFile;
};
