// A page-source library that finds nothing: get_source returns null.

extern "C" __attribute__((visibility("default"))) const char *get_source(const char *)
{
    return nullptr;
}
