#pragma once

#include "TrialSimProcess.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A program folder for the answer lookup against the simulator: the simulator's settings, the shipped decoding page
// and the page-source library beside them, and the simulator running.
class AnswerFolder
{
public:
    // Starts the simulator and fills the folder; false with the reason in error when either fails.
    bool start(QString *error);

    QString path() const { return m_home.path(); }
    QString filePath(const QString &name) const { return m_home.filePath(name); }
    TrialSimProcess &sim() { return *m_sim; }
    // The decoding page as the program ships it, which the folder holds a copy of.
    static QString shippedDecodingPage();

private:
    QTemporaryDir m_home;
    std::unique_ptr<TrialSimProcess> m_sim;
};
