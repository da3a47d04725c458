#include "X11Platform.h"

#include "platform/AdapterSupport.h"

#include "DesktopNotifications.h"
#include "SecretBox.h"
#include "UnixFolder.h"
#include "X11Screen.h"
#include "X11Windows.h"
#include "XdgAutostart.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QStandardPaths>

#include <memory>

using adapter::fromBytes;
using adapter::kTitleLimit;
using adapter::toBytes;

std::unique_ptr<Platform> Platform::createNative()
{
    return std::make_unique<X11Platform>();
}

QString X11Platform::foregroundWindowTitle()
{
    return QString::fromStdString(x11::foregroundWindowTitle()).left(kTitleLimit);
}

QString X11Platform::foregroundProcessName()
{
    return QString::fromStdString(x11::foregroundProcessName());
}

bool X11Platform::raiseWindowByTitle(const QString &title)
{
    return x11::raiseWindowByTitle(title.left(kTitleLimit).toStdString());
}

QImage X11Platform::grabScreenRegion(const QRect &region)
{
    auto raw = std::make_unique<x11::Rgb32Image>();
    if (!x11::grabRegion(region.x(), region.y(), region.width(), region.height(), *raw))
        return {};
    // The image takes the pixels over instead of copying them: a photograph is several megabytes.
    auto *pixels = reinterpret_cast<uchar *>(raw->pixels.data());
    const int width = raw->width;
    const int height = raw->height;
    return QImage(
        pixels, width, height, qsizetype(width) * 4, QImage::Format_RGB32,
        [](void *owned) { delete static_cast<x11::Rgb32Image *>(owned); }, raw.release());
}

bool X11Platform::movePointer(const QPoint &screenPos)
{
    return x11::movePointer(screenPos.x(), screenPos.y());
}

bool X11Platform::pressLeftButton()
{
    return x11::pressLeftButton();
}

bool X11Platform::releaseLeftButton()
{
    return x11::releaseLeftButton();
}

QString X11Platform::secretKeyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/QuillfinchS/secret.key");
}

std::optional<QByteArray> X11Platform::protectSecret(const QByteArray &plain)
{
    secretbox::Bytes blob;
    if (!secretbox::protect(secretKeyPath().toStdString(), toBytes(plain), blob))
        return std::nullopt;
    return fromBytes(blob);
}

std::optional<QByteArray> X11Platform::unprotectSecret(const QByteArray &blob)
{
    secretbox::Bytes plain;
    if (!secretbox::unprotect(secretKeyPath().toStdString(), toBytes(blob), plain))
        return std::nullopt;
    return fromBytes(plain);
}

QString X11Platform::refusedSecretKey()
{
    const QString path = secretKeyPath();
    return secretbox::keyState(path.toStdString()) == secretbox::KeyState::Refused ? path : QString();
}

bool X11Platform::openFolderAccess(const QString &folder)
{
    return unixfolder::ensureWritableForCurrentUser(folder.toStdString());
}

bool X11Platform::openAddress(const QUrl &address)
{
    return QDesktopServices::openUrl(address);
}

bool X11Platform::notify(const QString &title, const QString &text)
{
    return desktopnotifications::notify(title, text, QGuiApplication::desktopFileName());
}

bool X11Platform::setStartAtLogin(bool on, const LoginCommand &command)
{
    return on ? xdgautostart::write(command) : xdgautostart::remove(command.id);
}

bool X11Platform::startsAtLogin(const QString &id)
{
    return xdgautostart::isEnabled(id);
}
