#pragma once

#include "../tests/support/TrialSimProcess.h"

#include <QFile>
#include <QTemporaryDir>

// A program folder pointed at a running simulator, for the benchmarks that start the program itself: settings
// written by the simulator (the random tab on, automatic login as qfdemo), the diagnostic log turned on and the
// answer file beside them.
class SimProgramFolder
{
public:
    SimProgramFolder()
        : m_sim({QStringLiteral("--write-config"), configPath(), QStringLiteral("--login-account"),
                 QStringLiteral("qfdemo")})
    {}

    // Starts the simulator and fills the folder; the error says why it did not.
    bool start(QString *error)
    {
        if (!m_home.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        if (!m_sim.start(error))
            return false;
        QFile(m_home.filePath(QStringLiteral("debug"))).open(QIODevice::WriteOnly);
        QFile::copy(QStringLiteral(QF_BIN_DIR "/geans.xde"), m_home.filePath(QStringLiteral("geans.xde")));
        return true;
    }

    QString path() const { return m_home.path(); }
    QString configPath() const { return m_home.filePath(QStringLiteral("cxauto.xdv")); }
    TrialSimProcess &sim() { return m_sim; }

private:
    QTemporaryDir m_home;
    TrialSimProcess m_sim;
};
