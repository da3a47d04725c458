#pragma once

// The program's entry: brings everything up in its fixed order and runs until the main window quits.
class Startup
{
public:
    // Returns the process exit code: 0 for a second copy, −1 when start-up failed.
    static int run(int argc, char **argv);
};
