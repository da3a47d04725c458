// A page-source library that never answers: get_source blocks for good.

#include <unistd.h>

extern "C" __attribute__((visibility("default"))) const char *get_source(const char *)
{
    for (;;)
        ::pause();
}
