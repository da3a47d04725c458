// A library that has no "get_source": the program must refuse it quietly.

extern "C" __attribute__((visibility("default"))) int something_else()
{
    return 42;
}
