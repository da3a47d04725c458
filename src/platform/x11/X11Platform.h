#pragma once

#include "platform/Platform.h"

// The Linux/X11 implementation of the OS layer: a thin Qt-facing adapter over the plain x11:: calls.
class X11Platform : public Platform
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
    QString refusedSecretKey() override;
    bool openFolderAccess(const QString &folder) override;
    bool openAddress(const QUrl &address) override;
    bool notify(const QString &title, const QString &text) override;
    bool setStartAtLogin(bool on, const LoginCommand &command) override;
    bool startsAtLogin(const QString &id) override;

    // The per-user key of protectSecret: "<config folder>/QuillfinchS/secret.key".
    static QString secretKeyPath();
};
