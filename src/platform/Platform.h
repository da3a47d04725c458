#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

// Everything the program asks of the operating system, behind one interface.
// One implementation per OS (chosen by CMake) and a recording fake for tests.
class Platform
{
public:
    virtual ~Platform() = default;

    // Title of the foreground window; empty when there is none.
    virtual QString foregroundWindowTitle() = 0;
    // Executable file name (no folder) of the process owning the foreground window; empty when unknown.
    virtual QString foregroundProcessName() = 0;
    // Brings the upper top-level window with exactly this title to the front without moving it: above all others
    // (it stays top-most) and active, also when it is on top already but another program has the focus.
    // True once it is the foreground window (checked after a short bounded wait for the window manager); false
    // when no window matches or it could not be brought to the front.
    virtual bool raiseWindowByTitle(const QString &title) = 0;

    // The program's own window is in front: the foreground window has exactly this title and belongs to a
    // process of this executable (file names compared without case). The one front check of the whole program.
    bool programInFront(const QString &title, const QString &executable)
    {
        const QString process = foregroundProcessName();
        return !process.isEmpty() && process.compare(executable, Qt::CaseInsensitive) == 0 &&
               foregroundWindowTitle() == title;
    }

    // Photograph of a screen region, padded where it leaves the screen; null image on failure.
    // Safe to call from the worker thread.
    virtual QImage grabScreenRegion(const QRect &region) = 0;
    // Real pointer: move to a screen point, then press and release the left button.
    virtual bool movePointer(const QPoint &screenPos) = 0;
    virtual bool pressLeftButton() = 0;
    virtual bool releaseLeftButton() = 0;

    // Protects a secret for the current user; nullopt when protection is unavailable.
    virtual std::optional<QByteArray> protectSecret(const QByteArray &plain) = 0;
    // Reverses protectSecret; nullopt when the blob is not one this user protected.
    virtual std::optional<QByteArray> unprotectSecret(const QByteArray &blob) = 0;
    // The key file secrets are sealed under, when it is there but refused (wrong size, another user's, a link):
    // nothing can be protected or opened until the user restores or removes it. Empty otherwise, and on systems
    // that keep no key file.
    virtual QString refusedSecretKey() { return {}; }

    // Makes the program folder writable for the current user only. True when it is writable afterwards.
    virtual bool openFolderAccess(const QString &folder) = 0;
    // Opens an address with the desktop's default program.
    virtual bool openAddress(const QUrl &address) = 0;

    // Shows a desktop notification from the program. True when the desktop's notification service took it; false
    // when there is none or it did not answer in time (the caller may show a tray message instead). Never hangs.
    virtual bool notify(const QString &title, const QString &text) { return false; }

    // What the desktop starts when the current user logs in.
    struct LoginCommand
    {
        QString id;            // the entry's name: the desktop id of an autostart file, a Run key's value name
        QString name;          // the program's name as the user sees it
        QString program;       // a program name found on the PATH, or an absolute path
        QStringList arguments; // unquoted: each system quotes the command line its own way
    };
    // Writes (on) or removes (off) the current user's start-at-login entry of command.id. True when the entry is
    // as asked afterwards; false also on systems that have none.
    virtual bool setStartAtLogin(bool on, const LoginCommand &command) { return false; }
    // True when the current user's start-at-login entry of this id is there and not switched off.
    virtual bool startsAtLogin(const QString &id) { return false; }

    // The implementation of the OS this program was built for.
    static std::unique_ptr<Platform> createNative();
};
