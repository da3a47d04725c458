#pragma once

#include <QByteArray>

// Chooses how the web views' pictures reach the window. With the GPU turned off the web engine draws its pages in
// software, and composing them through OpenGL (then itself a software rasteriser) only takes both cores away from
// the page being loaded.
namespace SceneGraphChoice {

// True when the engine is told to run without the GPU (--disable-gpu among its switches) or OpenGL is forced into
// software, and the user has not named a scene graph himself.
bool softwareWanted(const QByteArray &chromiumFlags, bool glForcedSoftware, bool backendNamed);

// Applies the choice for this process from its environment; call before the first web view.
void apply();

} // namespace SceneGraphChoice
