#include "XdgAutostart.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace xdgautostart {

namespace {

// Characters that make an Exec argument need quotes, by the desktop entry format's rules for the Exec key.
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
// Inside quotes these take a backslash.
const QString kEscapedInQuotes = QStringLiteral("\"`$\\");

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

QString quoteArgument(const QString &argument)
{
    // A literal percent sign is doubled in quoted and unquoted arguments alike: it would start a field code.
    QString text = argument;
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    const bool needsQuotes =
        text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return kReserved.contains(c); });
    if (!needsQuotes)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : std::as_const(text)) {
        if (kEscapedInQuotes.contains(c))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// The creator's folders are made owner-only; folders that exist already (a shared autostart folder) stay as they
// are.
bool makeFolders(const QString &folder)
{
    QStringList missing;
    for (QString path = QDir::cleanPath(folder); !QFileInfo(path).isDir(); path = QFileInfo(path).path()) {
        if (QFileInfo(path).path() == path)
            return false;
        missing.prepend(path);
    }
    QDir dir;
    for (const QString &path : std::as_const(missing)) {
        if (!dir.mkdir(path, PrivateFiles::kFolderModes) && !QFileInfo(path).isDir())
            return false;
    }
    return true;
}

} // namespace

QString entryPath(const QString &id)
{
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    if (!plainId.match(id).hasMatch())
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") +
           id + QStringLiteral(".desktop");
}

QString execValue(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty() || hasControlCharacter(program))
        return {};
    QStringList parts{quoteArgument(program)};
    for (const QString &argument : arguments) {
        if (hasControlCharacter(argument))
            return {};
        parts.append(quoteArgument(argument));
    }
    // The string escape comes after the quoting: a backslash of the command line is written twice in the file.
    return parts.join(QLatin1Char(' ')).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

QByteArray entryText(const Platform::LoginCommand &command)
{
    const QString exec = execValue(command.program, command.arguments);
    if (exec.isEmpty() || command.name.isEmpty() || hasControlCharacter(command.name) ||
        entryPath(command.id).isEmpty())
        return {};
    QString name = command.name;
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Icon=%3\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(name, exec, command.id);
    return text.toUtf8();
}

bool write(const Platform::LoginCommand &command)
{
    const QString path = entryPath(command.id);
    const QByteArray text = entryText(command);
    if (path.isEmpty() || text.isEmpty() || !makeFolders(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A new file would take the umask's modes, an old one keeps its own: owner-only either way.
    file.setPermissions(PrivateFiles::kFileModes);
    if (file.write(text) != text.size() || !file.commit())
        return false;
    return QFile::setPermissions(path, PrivateFiles::kFileModes);
}

bool remove(const QString &id)
{
    const QString path = entryPath(id);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

bool isEnabled(const QString &id)
{
    const QString path = entryPath(id);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true")) ||
            (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false")))
            return false;
    }
    return sawMainGroup;
}

} // namespace xdgautostart
