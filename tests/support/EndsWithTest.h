#pragma once

#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>

// A child process of a test ends when the test process does: left running after a test that died, it would hold
// the test's output open and keep the test runner waiting for it.
inline void endWithTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}
