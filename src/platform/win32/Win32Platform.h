#pragma once

#include "platform/Platform.h"

// The Windows implementation of the OS layer: a thin Qt-facing adapter over the plain win32:: calls.
class Win32Platform : public Platform
{
public:
    QString foregroundWindowTitle() override;
    QString foregroundProcessName() override;
    bool raiseWindowByTitle(const QString &title) override;
    QImage grabScreenRegion(const QRect &region) override;
    bool movePointer(const QPoint &screenPos) override;
    bool pressLeftButton() override;
    bool releaseLeftButton() override;
    std::optional<QByteArray> protectSecret(const QByteArray &plain) override;
    std::optional<QByteArray> unprotectSecret(const QByteArray &blob) override;
    bool openFolderAccess(const QString &folder) override;
    bool openAddress(const QUrl &address) override;
    bool setStartAtLogin(bool on, const LoginCommand &command) override;
    bool startsAtLogin(const QString &id) override;
};
