#include "widget/UiGlobals.h"

bool startPositionChanged = false;
