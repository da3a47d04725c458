// A page-source library for the Win32 load test: get_source answers with a fixed page.

extern "C" __declspec(dllexport) const char *get_source(const char *)
{
    return "<html>gsourc</html>";
}
