#pragma once

// Kept while tests still name the random run's driver: one driver of the real program serves every test now.
#include "../support/ProgramDriver.h"

using RandomRunDriver = ProgramDriver;
