#include "widget/StartAtLogin.h"

#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool sameFile(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString StartAtLogin::id()
{
    return QStringLiteral(QUILLFINCH_APP_ID);
}

Platform::LoginCommand StartAtLogin::command()
{
    Platform::LoginCommand command;
    command.id = id();
    command.name = QStringLiteral("Quillfinch");
    const QString executable = QCoreApplication::applicationFilePath();
    const QString name = QFileInfo(executable).fileName();
    // An installed program goes by its name, as its menu entry does; any other copy by where it is.
    command.program = sameFile(QStandardPaths::findExecutable(name), executable) ? name : executable;
    command.arguments = {QStringLiteral("--start-random")};
    if (ProgramFolder::mode() == ProgramFolder::Mode::Portable &&
        !sameFile(ProgramFolder::settingsFolder(), QCoreApplication::applicationDirPath()))
        command.arguments << QStringLiteral("--home") << QDir::toNativeSeparators(ProgramFolder::settingsFolder());
    return command;
}

bool StartAtLogin::isOn(Platform &platform)
{
    return platform.startsAtLogin(id());
}

bool StartAtLogin::set(Platform &platform, bool on)
{
    return platform.setStartAtLogin(on, command());
}
