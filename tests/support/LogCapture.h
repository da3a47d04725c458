#pragma once

#include <QString>
#include <QStringList>

// Keeps every line the program logs, from any thread, so that a test can look for its event lines and wait for
// them; warnings and worse still reach the test runner.
class LogCapture
{
public:
    // From now on until remove(), every message is kept. Call it inside the test run (initTestCase or later):
    // the test runner installs its own handler when it starts.
    static void install();
    static void remove();

    static QStringList lines();
    // The lines kept since a mark taken with size(): what came after it.
    static QStringList since(qsizetype mark);
    static qsizetype size();
    // The lines kept so far; none are kept afterwards.
    static QStringList take();
    static void clear();
    // How many lines contain the text.
    static int count(const QString &text);
    // Waits until count lines contain the text.
    static bool waitFor(const QString &text, int count = 1, int timeoutMs = 40000);
};
