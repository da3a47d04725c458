#pragma once

#include "platform/Platform.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QStringList>

// A recording stand-in for the OS layer: logic tests script its answers and read what was asked of it.
class FakePlatform : public Platform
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
    QString refusedSecretKey() override { return refusedKey; }
    bool notify(const QString &title, const QString &text) override;
    bool setStartAtLogin(bool on, const LoginCommand &command) override;
    bool startsAtLogin(const QString &id) override;

    // Everything asked, one line per call ("move 10,20", "press", "raise TITLE", ...); safe across threads.
    QStringList calls() const;
    void clearCalls();

    // Scripted answers.
    QString foregroundTitle;
    QString foregroundProcess;
    bool raiseResult = true;
    bool protectionAvailable = true;
    bool folderAccessResult = true;
    // Images handed out by grabScreenRegion in turn; the last one repeats. Empty: a null image.
    QList<QImage> screenImages;
    // The key file refusedSecretKey names; empty: none refused.
    QString refusedKey;
    // Whether a notification counts as delivered; every one asked for is kept, delivered or not.
    bool notifyResult = true;
    struct Notification
    {
        QString title;
        QString text;
    };
    QList<Notification> notifications;
    // The start-at-login entries by id, as setStartAtLogin left them; writes fail while loginEntryResult is false.
    QMap<QString, LoginCommand> loginEntries;
    bool loginEntryResult = true;

private:
    void record(const QString &call);

    mutable QMutex m_mutex;
    QStringList m_calls;
    int m_nextImage = 0;
};
