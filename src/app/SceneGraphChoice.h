#pragma once

#include <QByteArray>
#include <QStringList>

// Chooses how the web views' pictures reach the window. With the GPU turned off the web engine draws its pages in
// software, and composing them through OpenGL (then itself a software rasteriser) only takes both cores away from
// the page being loaded.
namespace SceneGraphChoice {

// True when the engine is told to run without the GPU (--disable-gpu among its switches or the program's
// arguments) or OpenGL is forced into software, and the user has not named a scene graph himself.
bool softwareWanted(const QStringList &arguments, const QByteArray &chromiumFlags, bool glForcedSoftware,
                    bool backendNamed);

// Applies the choice for this process; call after the application object and before the first web view.
void apply(const QStringList &arguments);

} // namespace SceneGraphChoice
