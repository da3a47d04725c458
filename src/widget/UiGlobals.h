#pragma once

// Set by the settings dialog's OK and cleared by the random automatic trial tab once it has taken the new
// start position at its next finished page load. GUI thread only.
extern bool startPositionChanged;
