#include "X11Screen.h"

namespace x11 {

bool grabRegion(int, int, int, int, Rgb32Image &) { return false; }
bool movePointer(int, int) { return false; }
bool pressLeftButton() { return false; }
bool releaseLeftButton() { return false; }

} // namespace x11
