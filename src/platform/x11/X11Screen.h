#pragma once

#include <cstdint>
#include <vector>

// Screen photographs and the real pointer on X11, over plain C++ types.
namespace x11 {

struct Rgb32Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xffRRGGBB, row after row
};

// How a photograph travels from the server: through shared memory where the server offers it (falling back
// to the socket), or always through the socket.
enum class GrabMethod
{
    Auto,
    GetImage
};

// Photographs a region of the root window; the part outside the screen is padded black, so a region
// that leaves the screen still comes back at its full size. False (and an empty image) when the display
// refuses. Uses a connection of the calling thread's own, so the worker thread may call it.
bool grabRegion(int x, int y, int width, int height, Rgb32Image &out, GrabMethod method = GrabMethod::Auto);

// True when photographs of the calling thread's connection go through shared memory.
bool sharedMemoryOffered();

// Real pointer through XTest: absolute move on the root window, then left button press and release.
// False when there is no display or it lacks the XTEST extension.
bool movePointer(int x, int y);
bool pressLeftButton();
bool releaseLeftButton();

} // namespace x11
