#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A small table-driven test runner for the plain Win32 calls: each case runs in turn, a failed EXPECT is reported
// with its line (and the table row it was in) and the case goes on, a failed REQUIRE ends the case.
namespace check {

struct Case
{
    const char *name;
    void (*run)();
};

inline int &failures()
{
    static int count = 0;
    return count;
}

inline std::string &currentRow()
{
    static std::string row;
    return row;
}

inline bool record(bool ok, const char *what, int line)
{
    if (!ok) {
        ++failures();
        std::printf("  FAIL line %d: %s%s%s\n", line, what, currentRow().empty() ? "" : "  [row ",
                    currentRow().empty() ? "" : (currentRow() + "]").c_str());
    }
    return ok;
}

// Names the table row that the following checks belong to, for the length of its scope.
struct Row
{
    explicit Row(const std::string &name) { currentRow() = name; }
    ~Row() { currentRow().clear(); }
};

inline int runAll(const std::vector<Case> &cases)
{
    int failedCases = 0;
    for (const Case &c : cases) {
        const int before = failures();
        std::printf("%s\n", c.name);
        std::fflush(stdout);
        c.run();
        const bool passed = failures() == before;
        failedCases += passed ? 0 : 1;
        std::printf("%s %s\n", passed ? "PASS" : "FAIL", c.name);
        std::fflush(stdout);
    }
    std::printf("%zu cases, %d failed\n", cases.size(), failedCases);
    return failedCases == 0 ? 0 : 1;
}

} // namespace check

#define EXPECT(condition) check::record(static_cast<bool>(condition), #condition, __LINE__)
#define REQUIRE(condition)                                                                                             \
    do {                                                                                                               \
        if (!check::record(static_cast<bool>(condition), #condition, __LINE__))                                        \
            return;                                                                                                    \
    } while (false)
