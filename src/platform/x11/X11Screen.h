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

// Photographs a region of the root window; the part outside the screen is padded black.
// Uses a connection of the calling thread's own, so the worker thread may call it.
bool grabRegion(int x, int y, int width, int height, Rgb32Image &out);

bool movePointer(int x, int y);
bool pressLeftButton();
bool releaseLeftButton();

} // namespace x11
