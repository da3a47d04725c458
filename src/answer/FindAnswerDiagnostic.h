#pragma once

#include <QString>

class QTextStream;

// The command-line diagnostic "--find-answer URL": loads a trial page with the settings of the program
// folder, runs the random tab's answer lookup and prints the question, the item address and the answer.
class FindAnswerDiagnostic
{
public:
    enum ExitCode
    {
        AnswerAccepted = 0,
        NoAnswer = 1,
        PageNotLoaded = 2
    };

    // Needs a running application object and the program folder set. Prints the three lines to out.
    static int run(const QString &address, QTextStream &out, QTextStream &err);
};
