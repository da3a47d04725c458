#include "app/SceneGraphChoice.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>

bool SceneGraphChoice::softwareWanted(const QByteArray &chromiumFlags, bool glForcedSoftware, bool backendNamed)
{
    if (backendNamed)
        return false;
    const QStringList flags = QString::fromUtf8(chromiumFlags).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return glForcedSoftware || flags.contains(QStringLiteral("--disable-gpu"));
}

void SceneGraphChoice::apply()
{
    const bool glForcedSoftware = qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0;
    if (softwareWanted(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), glForcedSoftware,
                       qEnvironmentVariableIsSet("QT_QUICK_BACKEND")))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
