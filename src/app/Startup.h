#pragma once

// The program's entry: brings everything up in its fixed order and runs until the main window quits.
class Startup
{
public:
    // Returns the process exit code: −1 when start-up failed; for a start that found a copy running, 0 when that
    // copy took its command line and 1 when it did not answer.
    static int run(int argc, char **argv);
};
