#pragma once

// Kept while tests still include the xdotool helpers from here; they live in the shared test support now.
#include "../support/XdoTool.h"
