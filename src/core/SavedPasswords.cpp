#include "core/SavedPasswords.h"

#include "core/SettingsFile.h"
#include "platform/Platform.h"

#include <QDebug>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Protected blobs are binary (a version byte first); an older file's password is printable UTF-8 text.
bool isLegacyPassword(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

SavedPasswords::SavedPasswords(SettingsFile &file, Platform &platform, QObject *parent)
    : QObject(parent), m_file(file), m_platform(platform)
{}

QString SavedPasswords::read(const QString &key)
{
    // A password the user gave that could not be stored protected serves the rest of this run.
    if (const auto unsaved = m_unsavedPasswords.constFind(key); unsaved != m_unsavedPasswords.cend())
        return *unsaved;
    const QString text = m_file.value(key).toString();
    if (text.isEmpty())
        return {};
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &decoded = result.decoded;
    if (result && !decoded.isEmpty()) {
        if (const auto plain = m_platform.unprotectSecret(decoded))
            return QString::fromUtf8(*plain);
        if (isLegacyPassword(decoded)) {
            const QString password = QString::fromUtf8(decoded);
            convertLegacyPassword(key, password);
            return password;
        }
    }
    // Lost or refused key, damaged value: no password at all, never the raw bytes. A refused key explains itself.
    if (!noteRefusedKey())
        notePasswordProblem(key, PasswordProblem::Unreadable);
    return {};
}

void SavedPasswords::convertLegacyPassword(const QString &key, const QString &password)
{
    // Older files keep the password readable; from now on the file holds it protected, or not at all. Until the
    // file takes the new value it stays readable there, and the next start tries again.
    switch (saveProtected(key, password)) {
    case SecretSave::Saved:
        return;
    case SecretSave::NotProtected:
        noteRefusedKey();
        notePasswordProblem(key,
                            m_file.write(key, QString()) ? PasswordProblem::Removed : PasswordProblem::StillReadable);
        return;
    case SecretSave::NotWritten:
        notePasswordProblem(key, PasswordProblem::StillReadable);
        return;
    }
}

void SavedPasswords::notePasswordProblem(const QString &key, PasswordProblem problem)
{
    if (m_reportedPasswords.contains(key))
        return;
    m_reportedPasswords.insert(key);
    const bool mail = key == QLatin1String("mail/passwd");
    const QString which = mail ? QStringLiteral("邮箱密码") : QStringLiteral("登录密码");
    const QString where = mail ? QStringLiteral("有奖参与") : QStringLiteral("功能设置");
    QString message;
    switch (problem) {
    case PasswordProblem::Unreadable:
        qWarning() << "saved password cannot be opened:" << key;
        message = QStringLiteral("保存的%1无法读取，已不再使用。请在“%2”中重新输入。").arg(which, where);
        break;
    case PasswordProblem::Removed:
        qWarning() << "saved password cannot be protected:" << key;
        message = QStringLiteral("保存的%1无法加密，已从配置文件中删除，本次运行仍可使用。请在“%2”中重新输入。")
                      .arg(which, where);
        break;
    case PasswordProblem::StillReadable:
        qWarning() << "settings file not writable, older password left readable:" << key;
        message = QStringLiteral("保存的%1还以旧的可读形式留在配置文件 %2 中：这个文件现在无法写入（文件或所在"
                                 "文件夹是只读的）。请让当前用户可以写入它，程序下次启动时会再次把密码加密保存。"
                                 "本次运行仍可使用。")
                      .arg(which, QLatin1String(SettingsFile::kFileName));
        break;
    }
    emit notice(message);
}

bool SavedPasswords::noteRefusedKey()
{
    const QString keyFile = m_platform.refusedSecretKey();
    if (keyFile.isEmpty())
        return false;
    if (m_refusedKeyReported)
        return true;
    m_refusedKeyReported = true;
    qWarning() << "secret key file refused: wrong size, another user's, or a link";
    const QString message =
        QStringLiteral("加密保存密码用的密钥文件无法使用（大小不对、不属于当前用户，或者是一个链接）：%1。"
                       "程序没有替换它，否则所有已保存的密码都将无法读取。请从备份恢复这个文件；没有备份时请删除它，"
                       "重新启动程序，再在“功能设置”和“有奖参与”中重新输入密码。")
            .arg(keyFile);
    emit notice(message);
    return true;
}

bool SavedPasswords::write(const QString &key, const QString &plainText)
{
    const SecretSave saved = saveProtected(key, plainText);
    if (saved == SecretSave::NotProtected)
        noteRefusedKey();
    return saved == SecretSave::Saved;
}

SavedPasswords::SecretSave SavedPasswords::saveProtected(const QString &key, const QString &plainText)
{
    m_unsavedPasswords.remove(key);
    SecretSave saved = SecretSave::Saved;
    if (plainText.isEmpty()) {
        if (!m_file.write(key, QString()))
            saved = SecretSave::NotWritten;
    } else if (const auto blob = m_platform.protectSecret(plainText.toUtf8()); !blob) {
        qWarning() << "password not saved: protection unavailable for" << key;
        saved = SecretSave::NotProtected;
    } else if (!m_file.write(key, QString::fromLatin1(blob->toBase64()))) {
        saved = SecretSave::NotWritten;
    }
    // What the file does not hold serves the rest of this run from memory.
    if (saved != SecretSave::Saved)
        m_unsavedPasswords.insert(key, plainText);
    return saved;
}
