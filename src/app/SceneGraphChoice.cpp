#include "app/SceneGraphChoice.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {

bool disablesGpu(const QStringList &switches)
{
    return switches.contains(QStringLiteral("--disable-gpu"));
}

} // namespace

bool SceneGraphChoice::softwareWanted(const QStringList &arguments, const QByteArray &chromiumFlags,
                                      bool glForcedSoftware, bool backendNamed)
{
    if (backendNamed)
        return false;
    const QStringList flags = QString::fromUtf8(chromiumFlags).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return glForcedSoftware || disablesGpu(flags) || disablesGpu(arguments);
}

void SceneGraphChoice::apply(const QStringList &arguments)
{
    const bool glForcedSoftware = qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0;
    if (softwareWanted(arguments, qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), glForcedSoftware,
                       qEnvironmentVariableIsSet("QT_QUICK_BACKEND")))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
