#include "ui/UiGlobals.h"

bool startPositionChanged = false;
