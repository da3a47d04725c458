#include "FakePlatform.h"

#include <QMutexLocker>

namespace {
const QByteArray kSealMark = "FAKESEAL:";
}

void FakePlatform::record(const QString &call)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(call);
}

QStringList FakePlatform::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void FakePlatform::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

QString FakePlatform::foregroundWindowTitle()
{
    return foregroundTitle;
}

QString FakePlatform::foregroundProcessName()
{
    return foregroundProcess;
}

bool FakePlatform::raiseWindowByTitle(const QString &title)
{
    record(QStringLiteral("raise ") + title);
    return raiseResult;
}

QImage FakePlatform::grabScreenRegion(const QRect &region)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(
        QStringLiteral("grab %1,%2 %3x%4").arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height()));
    if (screenImages.isEmpty())
        return {};
    const QImage image = screenImages.at(qMin(m_nextImage, int(screenImages.size()) - 1));
    ++m_nextImage;
    return image;
}

bool FakePlatform::movePointer(const QPoint &screenPos)
{
    record(QStringLiteral("move %1,%2").arg(screenPos.x()).arg(screenPos.y()));
    return true;
}

bool FakePlatform::pressLeftButton()
{
    record(QStringLiteral("press"));
    return true;
}

bool FakePlatform::releaseLeftButton()
{
    record(QStringLiteral("release"));
    return true;
}

std::optional<QByteArray> FakePlatform::protectSecret(const QByteArray &plain)
{
    if (!protectionAvailable)
        return std::nullopt;
    QByteArray sealed = plain;
    for (char &c : sealed)
        c = static_cast<char>(c ^ 0x5a);
    return kSealMark + sealed;
}

std::optional<QByteArray> FakePlatform::unprotectSecret(const QByteArray &blob)
{
    if (!blob.startsWith(kSealMark))
        return std::nullopt;
    QByteArray plain = blob.mid(kSealMark.size());
    for (char &c : plain)
        c = static_cast<char>(c ^ 0x5a);
    return plain;
}

bool FakePlatform::openFolderAccess(const QString &folder)
{
    record(QStringLiteral("folder ") + folder);
    return folderAccessResult;
}

bool FakePlatform::openAddress(const QUrl &address)
{
    record(QStringLiteral("open ") + address.toString());
    return true;
}

bool FakePlatform::notify(const QString &title, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    notifications.append({title, text});
    return notifyResult;
}

bool FakePlatform::setStartAtLogin(bool on, const LoginCommand &command)
{
    record(QStringLiteral("login %1 %2").arg(on ? QStringLiteral("on") : QStringLiteral("off"), command.id));
    if (!loginEntryResult)
        return false;
    if (on)
        loginEntries.insert(command.id, command);
    else
        loginEntries.remove(command.id);
    return true;
}

bool FakePlatform::startsAtLogin(const QString &id)
{
    return loginEntries.contains(id);
}
