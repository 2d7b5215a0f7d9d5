// The main of every test program: SDL's headless drivers and the fixture folder unless the
// environment already names them, then GoogleTest and GoogleMock.
#include <cstdlib>
#include <gmock/gmock.h>
#include <string>

#ifdef RIVETFALL_TEST_ASAN_OPTIONS
// Read by AddressSanitizer before main; an ASAN_OPTIONS variable still wins.
extern "C" const char* __asan_default_options()
{
    return RIVETFALL_TEST_ASAN_OPTIONS;
}
#endif

int main(int argc, char** argv)
{
    // Entries "NAME=value" separated by newlines.
    const std::string env = RIVETFALL_TEST_ENV;
    std::size_t start = 0;
    while (start < env.size()) {
        const std::size_t end = std::min(env.find('\n', start), env.size());
        const std::string entry = env.substr(start, end - start);
        if (const auto eq = entry.find('='); eq != std::string::npos)
            setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 0);
        start = end + 1;
    }
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
