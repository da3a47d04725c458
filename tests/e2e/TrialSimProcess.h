#pragma once

// Kept while tests still include the simulator process from here; it lives in the shared test support now.
#include "../support/TrialSimProcess.h"
