#include "core/CConfig.h"

#include "core/LocalWait.h"
#include "core/WebAddress.h"
#include "platform/Platform.h"
#include "text/CategoryParser.h"
#include "text/PageDecoder.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QSettings>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <array>

CConfig *G_CONFIG = nullptr;

const QString CConfig::kServiceContact = QStringLiteral("800088888");

int CConfig::ms_showzhi = 0;
int CConfig::ms_showdaili = 0;
QString CConfig::ms_qq;
QString CConfig::ms_url;
QString CConfig::ms_title;
int CConfig::ms_waitwin = 6;
int CConfig::ms_showcursor = 0;
int CConfig::ms_shendiff = 1000;
int CConfig::ms_autologin = 0;
QString CConfig::ms_lguser;
QString CConfig::ms_lgpasswd;
QString CConfig::ms_shouurl;
QString CConfig::ms_lurl;
QString CConfig::ms_mourl;
int CConfig::ms_renew = 0;
QString CConfig::ms_tmallPrefix;
QString CConfig::ms_taobaoPrefix;
int CConfig::ms_timeLimit = 30;
QString CConfig::ms_challengeMarks;
int CConfig::ms_zhiDayLimit = 0;
int CConfig::ms_zhiPageLimit = 60;
int CConfig::ms_zhiRetryFirst = 10;
int CConfig::ms_zhiRetryMax = 300;
int CConfig::ms_zhiClickLimit = 15;
int CConfig::ms_zhiLoginsPerHour = 3;
int CConfig::ms_zhiGridPauseMs = 2000;
int CConfig::ms_zhiBackPauseMs = 2000;
QString CConfig::ms_mailAddress;
QString CConfig::ms_mailPasswd;
int CConfig::ms_mailSave = 1;
int CConfig::ms_mailClickNum = 0;
QDate CConfig::ms_mailClickDate;
QString CConfig::ms_mailDomain163;
QString CConfig::ms_mailDomainQq;
QString CConfig::ms_mailDomain126;
QString CConfig::ms_mailSmtp163;
QString CConfig::ms_mailSmtpQq;
QString CConfig::ms_mailSmtp126;
QString CConfig::ms_mailCollect;
QString CConfig::ms_mailHelpUrl;
QString CConfig::ms_mailHomeUrl;
int CConfig::ms_deskWidth = 0;
int CConfig::ms_deskHeight = 0;
int CConfig::ms_mainDefault_x = 815;
int CConfig::ms_mainDefault_y = 585;
int CConfig::ms_tibtnDefault_x = 632;
int CConfig::ms_tibtnDefault_y = 576;
int CConfig::ms_main_x = 0;
int CConfig::ms_main_y = 0;
int CConfig::ms_tibtn_x = 0;
int CConfig::ms_tibtn_y = 0;
int CConfig::ms_ticlose_x = 0;
int CConfig::ms_ticlose_y = 0;
int CConfig::ms_zhi_x = 0;
int CConfig::ms_zhi_y = 0;
int CConfig::ms_zhi_w = 0;
int CConfig::ms_zhi_h = 0;
int CConfig::ms_zhiScrollY = 0;
QStringList CConfig::ms_speciesList;
QStringList CConfig::ms_deidList;

namespace {

enum class Kind
{
    Int,
    Count, // an int that is never negative
    Text,
    Base64Text,
    ProtectedText,
    Date,
    Seconds, // an int clamped to the time-limit range
    Ranged   // an int clamped to the key's range
};

struct Key
{
    const char *key;
    Kind kind;
    QVariant defaultValue;
    void *field;
    CConfig::Range range = {0, 0}; // Kind::Ranged only
};

// Every plain key in the order readAll reads it. show/title is read apart (once per run) and the
// positions per desktop size.
const std::vector<Key> &keyTable()
{
    static const std::vector<Key> table = {
        {"show/showzhi", Kind::Int, 0, &CConfig::ms_showzhi},
        {"show/qq", Kind::Base64Text, CConfig::kServiceContact.toUtf8().toBase64(), &CConfig::ms_qq},
        {"show/url", Kind::Text, QStringLiteral("https://www.quillfinch.com"), &CConfig::ms_url},
        {"show/showdaili", Kind::Int, 0, &CConfig::ms_showdaili},
        {"main/waitwin", Kind::Ranged, 6, &CConfig::ms_waitwin, CConfig::kWaitWinRange},
        {"main/showcursor", Kind::Int, 0, &CConfig::ms_showcursor},
        // positions come here in readAll
        {"mail/address", Kind::Base64Text, QString(), &CConfig::ms_mailAddress},
        {"mail/passwd", Kind::ProtectedText, QString(), &CConfig::ms_mailPasswd},
        {"mail/save", Kind::Int, 1, &CConfig::ms_mailSave},
        {"mail/clicknum", Kind::Count, 0, &CConfig::ms_mailClickNum},
        {"mail/clickdate", Kind::Date, QDate(), &CConfig::ms_mailClickDate},
        {"mail/domain163", Kind::Text, QStringLiteral("163.com"), &CConfig::ms_mailDomain163},
        {"mail/domainqq", Kind::Text, QStringLiteral("qq.com"), &CConfig::ms_mailDomainQq},
        {"mail/domain126", Kind::Text, QStringLiteral("126.com"), &CConfig::ms_mailDomain126},
        {"mail/smtp163", Kind::Text, QStringLiteral("smtp.163.com:465"), &CConfig::ms_mailSmtp163},
        {"mail/smtpqq", Kind::Text, QStringLiteral("smtp.exmail.qq.com:465"), &CConfig::ms_mailSmtpQq},
        {"mail/smtp126", Kind::Text, QStringLiteral("smtp.126.com:465"), &CConfig::ms_mailSmtp126},
        {"mail/collect", Kind::Text, QStringLiteral("<quillfinch@163.com>"), &CConfig::ms_mailCollect},
        {"mail/helpurl", Kind::Text, QStringLiteral("https://www.quillfinch.com/nd.jsp?id=14&_np=2_316"),
         &CConfig::ms_mailHelpUrl},
        {"mail/homeurl", Kind::Text, QStringLiteral("https://www.quillfinch.com"), &CConfig::ms_mailHomeUrl},
        {"main/shendiff", Kind::Ranged, 1000, &CConfig::ms_shendiff, CConfig::kShenDiffRange},
        {"main/autologin", Kind::Int, 0, &CConfig::ms_autologin},
        {"main/lguser", Kind::Base64Text, QString(), &CConfig::ms_lguser},
        {"main/lgpasswd", Kind::ProtectedText, QString(), &CConfig::ms_lgpasswd},
        {"main/shouurl", Kind::Text, QStringLiteral("https://try.taobao.com/list.htm?#!/search/?tab=2&page=1"),
         &CConfig::ms_shouurl},
        {"main/lurl", Kind::Text, QStringLiteral("https://login.taobao.com/member/login.jhtml"), &CConfig::ms_lurl},
        {"main/mourl", Kind::Text,
         QStringLiteral("https://try.taobao.com/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100"
                        "#!/search/?o_cat_id=%speid%&page=%pageid%&tab=0&anchor=true"),
         &CConfig::ms_mourl},
        {"main/renew", Kind::Int, 0, &CConfig::ms_renew},
        {"main/tmallprefix", Kind::Text, QStringLiteral("http://detail.tmall.com/item.htm"), &CConfig::ms_tmallPrefix},
        {"main/taobaoprefix", Kind::Text, QStringLiteral("http://item.taobao.com/item.htm"), &CConfig::ms_taobaoPrefix},
        {"main/timelimit", Kind::Seconds, 30, &CConfig::ms_timeLimit},
        // Texts of the marketplace's slider and click verification pages.
        {"main/challengemarks", Kind::Text,
         QStringLiteral("请按住滑块|拖动到最右边|向右滑动验证|请完成安全验证|点击按钮进行验证"),
         &CConfig::ms_challengeMarks},
        {"zhi/daylimit", Kind::Count, 0, &CConfig::ms_zhiDayLimit},
        {"zhi/pagelimit", Kind::Seconds, 60, &CConfig::ms_zhiPageLimit},
        {"zhi/retryfirst", Kind::Seconds, 10, &CConfig::ms_zhiRetryFirst},
        {"zhi/retrymax", Kind::Seconds, 300, &CConfig::ms_zhiRetryMax},
        {"zhi/clicklimit", Kind::Seconds, 15, &CConfig::ms_zhiClickLimit},
        {"zhi/loginsperhour", Kind::Ranged, 3, &CConfig::ms_zhiLoginsPerHour, CConfig::kLoginsPerHourRange},
        {"zhi/gridpausems", Kind::Ranged, 2000, &CConfig::ms_zhiGridPauseMs, CConfig::kPauseRange},
        {"zhi/backpausems", Kind::Ranged, 2000, &CConfig::ms_zhiBackPauseMs, CConfig::kPauseRange},
    };
    return table;
}

// Built-in apply, submit and close positions for the common desktop sizes.
struct PositionRow
{
    int width, height, main_x, main_y, tibtn_x, tibtn_y, ticlose_x, ticlose_y;
};
constexpr std::array<PositionRow, 4> kPositionRows = {{
    {1280, 800, 815, 572, 632, 576, 885, 308},
    {1440, 900, 897, 605, 710, 634, 966, 353},
    {1600, 900, 974, 554, 795, 622, 966, 353},
    {1024, 768, 684, 580, 507, 554, 757, 283},
}};

std::unique_ptr<QSettings> openSettings(const QString &path)
{
    // Qt 6 reads and writes INI files as UTF-8.
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// Read wide, so that a number too large for an int becomes the highest value instead of none.
int clamped(const QVariant &value, CConfig::Range range)
{
    const double number = value.toDouble();
    if (!(number >= range.low)) // also NaN and text that is no number
        return range.low;
    return number > range.high ? range.high : int(number);
}

int clampedSeconds(const QVariant &value)
{
    return clamped(value, {CConfig::kMinTimeLimit, CConfig::kMaxTimeLimit});
}

// The virtual desktop the positions were last read for; empty until then.
QRect &desktop()
{
    static QRect rect;
    return rect;
}

QString fromBase64Text(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

// Protected blobs are binary (a version byte first); an older file's password is printable UTF-8 text.
bool isLegacyPassword(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

std::function<void(const QString &)> &passwordNoticeHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

} // namespace

CConfig::CConfig(const QString &programFolder, Platform &platform, QObject *parent)
    : QObject(parent), m_path(programFolder + QLatin1Char('/') + QLatin1String(kFileName)), m_platform(platform)
{
    G_CONFIG = this;
}

bool CConfig::fileExists() const
{
    return QFile::exists(m_path);
}

QString CConfig::readBase64Text(const QString &key, const QString &defaultText)
{
    auto settings = openSettings(m_path);
    return fromBase64Text(settings->value(key, defaultText).toString());
}

QString CConfig::readProtectedText(const QString &key)
{
    // A password the user gave that could not be stored protected serves the rest of this run.
    if (const auto unsaved = m_unsavedPasswords.constFind(key); unsaved != m_unsavedPasswords.cend())
        return *unsaved;
    const QString text = openSettings(m_path)->value(key).toString();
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

void CConfig::convertLegacyPassword(const QString &key, const QString &password)
{
    // Older files keep the password readable; from now on the file holds it protected, or not at all. Until the
    // file takes the new value it stays readable there, and the next start tries again.
    switch (saveProtected(key, password)) {
    case SecretSave::Saved:
        return;
    case SecretSave::NotProtected:
        noteRefusedKey();
        notePasswordProblem(key, writeValue(key, QString()) ? PasswordProblem::Removed
                                                            : PasswordProblem::StillReadable);
        return;
    case SecretSave::NotWritten:
        notePasswordProblem(key, PasswordProblem::StillReadable);
        return;
    }
}

void CConfig::setPasswordNoticeHandler(std::function<void(const QString &)> handler)
{
    passwordNoticeHandler() = std::move(handler);
}

void CConfig::notePasswordProblem(const QString &key, PasswordProblem problem)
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
                      .arg(which, QLatin1String(kFileName));
        break;
    }
    if (passwordNoticeHandler())
        passwordNoticeHandler()(message);
}

bool CConfig::noteRefusedKey()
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
    if (passwordNoticeHandler())
        passwordNoticeHandler()(message);
    return true;
}

void CConfig::readAll()
{
    auto settings = openSettings(m_path);
    if (ms_title.isEmpty())
        ms_title = settings->value(QStringLiteral("show/title"), QStringLiteral("QuillfinchV5.4.2")).toString();

    for (const Key &k : keyTable()) {
        const QString key = QLatin1String(k.key);
        switch (k.kind) {
        case Kind::Int:
            *static_cast<int *>(k.field) = settings->value(key, k.defaultValue).toInt();
            break;
        case Kind::Count:
            *static_cast<int *>(k.field) = qMax(0, settings->value(key, k.defaultValue).toInt());
            break;
        case Kind::Text:
            *static_cast<QString *>(k.field) = settings->value(key, k.defaultValue).toString();
            break;
        case Kind::Base64Text:
            *static_cast<QString *>(k.field) = fromBase64Text(settings->value(key, k.defaultValue).toString());
            break;
        case Kind::ProtectedText:
            *static_cast<QString *>(k.field) = readProtectedText(key);
            break;
        case Kind::Date:
            *static_cast<QDate *>(k.field) = settings->value(key, k.defaultValue).toDate();
            break;
        case Kind::Seconds:
            *static_cast<int *>(k.field) = clampedSeconds(settings->value(key, k.defaultValue));
            break;
        case Kind::Ranged:
            *static_cast<int *>(k.field) = clamped(settings->value(key, k.defaultValue), k.range);
            break;
        }
        if (k.field == &ms_showcursor)
            readPositions();
    }
    settings.reset();

    if (ms_renew == 1) {
        qDebug() << "重新更新配置 获取新的类别写入配置中";
        writeCategories(fetchPage(catalogueAddress()));
    }

    readIndexedList(ms_speciesList, QStringLiteral("species/typename"));
    readIndexedList(ms_deidList, QStringLiteral("deid/id"));
}

int CConfig::writeCategories(const QString &html)
{
    const QStringList groups = CategoryParser::parseCategories(html);
    for (qsizetype i = 0; i < groups.size(); ++i)
        writeValue(QStringLiteral("species/typename%1").arg(i), groups.at(i));
    qDebug() << "category groups written:" << groups.size();
    return int(groups.size());
}

QRect CConfig::measureDesktop() const
{
    if (m_fixedDesktop.isValid())
        return {QPoint(0, 0), m_fixedDesktop};
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->virtualGeometry();
    return {};
}

QPoint CConfig::clampToDesktop(const QPoint &position)
{
    const QRect &desk = desktop();
    if (desk.isEmpty())
        return position;
    return {qBound(desk.left(), position.x(), desk.right()), qBound(desk.top(), position.y(), desk.bottom())};
}

void CConfig::readPositions()
{
    desktop() = measureDesktop();
    // Without a screen the size stays the invalid -1 × -1 it always was.
    ms_deskWidth = desktop().isNull() ? -1 : desktop().width();
    ms_deskHeight = desktop().isNull() ? -1 : desktop().height();

    int closeX = 884;
    int closeY = 306;
    for (const PositionRow &row : kPositionRows) {
        if (row.width == ms_deskWidth && row.height == ms_deskHeight) {
            ms_mainDefault_x = row.main_x;
            ms_mainDefault_y = row.main_y;
            ms_tibtnDefault_x = row.tibtn_x;
            ms_tibtnDefault_y = row.tibtn_y;
            closeX = row.ticlose_x;
            closeY = row.ticlose_y;
        }
    }

    auto settings = openSettings(m_path);
    settings->beginGroup(QStringLiteral("postion%1%2").arg(ms_deskWidth).arg(ms_deskHeight));
    const auto read = [&](const char *key, int fallback) {
        return settings->value(QLatin1String(key), fallback).toInt();
    };
    // Clicks land on the desktop and the random trial's area fits on it, whatever the file says.
    const auto readPosition = [&](const char *xKey, int x, const char *yKey, int y, int &xField, int &yField) {
        const QPoint position = clampToDesktop(QPoint(read(xKey, x), read(yKey, y)));
        xField = position.x();
        yField = position.y();
    };
    readPosition("main_x", ms_mainDefault_x, "main_y", ms_mainDefault_y, ms_main_x, ms_main_y);
    readPosition("tibtn_x", ms_tibtnDefault_x, "tibtn_y", ms_tibtnDefault_y, ms_tibtn_x, ms_tibtn_y);
    readPosition("ticlose_x", closeX, "ticlose_y", closeY, ms_ticlose_x, ms_ticlose_y);
    readPosition("zhi_x", 430, "zhi_y", 279, ms_zhi_x, ms_zhi_y);
    const auto readSize = [&](const char *key, int fallback, int extent) {
        const int size = qMax(0, read(key, fallback));
        return extent > 0 ? qMin(size, extent) : size;
    };
    ms_zhi_w = readSize("zhi_w", 400, ms_deskWidth);
    ms_zhi_h = readSize("zhi_h", 165, ms_deskHeight);
    ms_zhiScrollY = kScrollRange.clamp(read("zhi_scrolly", 467));
    settings->endGroup();
    qDebug() << "ms_zhiScrollY:" << ms_zhiScrollY;
}

bool CConfig::writeValue(const QString &key, const QString &text)
{
    auto settings = openSettings(m_path);
    settings->setValue(key, text);
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return true;
    qWarning() << "settings file not written:" << key;
    return false;
}

bool CConfig::writeBase64Value(const QString &key, const QString &text)
{
    return writeValue(key, QString::fromLatin1(text.toUtf8().toBase64()));
}

bool CConfig::writeProtectedValue(const QString &key, const QString &plainText)
{
    const SecretSave saved = saveProtected(key, plainText);
    if (saved == SecretSave::NotProtected)
        noteRefusedKey();
    return saved == SecretSave::Saved;
}

CConfig::SecretSave CConfig::saveProtected(const QString &key, const QString &plainText)
{
    m_unsavedPasswords.remove(key);
    SecretSave saved = SecretSave::Saved;
    if (plainText.isEmpty()) {
        if (!writeValue(key, QString()))
            saved = SecretSave::NotWritten;
    } else if (const auto blob = m_platform.protectSecret(plainText.toUtf8()); !blob) {
        qWarning() << "password not saved: protection unavailable for" << key;
        saved = SecretSave::NotProtected;
    } else if (!writeValue(key, QString::fromLatin1(blob->toBase64()))) {
        saved = SecretSave::NotWritten;
    }
    // What the file does not hold serves the rest of this run from memory.
    if (saved != SecretSave::Saved)
        m_unsavedPasswords.insert(key, plainText);
    return saved;
}

void CConfig::removeGroup(const QString &group)
{
    openSettings(m_path)->remove(group);
}

void CConfig::readIndexedList(QStringList &list, const QString &prefix)
{
    list.clear();
    auto settings = openSettings(m_path);
    for (int i = 0;; ++i) {
        const QStringList values = settings->value(QStringLiteral("%1%2").arg(prefix).arg(i)).toStringList();
        if (values.isEmpty() || values.first().isEmpty())
            break;
        for (const QString &value : values) {
            if (!value.isEmpty())
                list.append(value);
        }
    }
}

QString CConfig::catalogueAddress()
{
    QUrl url(ms_shouurl);
    url.setPath(QStringLiteral("/list.htm"));
    url.setQuery(QStringLiteral("spm=a1z0i.1000799.0.0.B5l0GI&catid=100"));
    url.setFragment(QStringLiteral("!/search/?o_cat_id=100&page=1&tab=0&anchor=true"));
    return url.toString();
}

QString CConfig::fetchPage(const QString &address, int limitMs)
{
    // The network manager would also read local files and resources.
    const QUrl url(address);
    if (!WebAddress::allowLoad(url))
        return {};
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    // The body is taken as it arrives, so that an endless one is cut off instead of filling the memory.
    QByteArray body;
    bool tooLarge = false;
    const auto take = [&] {
        body += reply->read(kMaxPageBytes + 1 - body.size());
        if (body.size() > kMaxPageBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    const int limit = limitMs > 0 ? limitMs : ms_timeLimit * 1000;
    if (LocalWait::forSignal(reply, &QNetworkReply::finished, limit > 0 ? limit : LocalWait::kDefaultLimitMs) !=
        LocalWait::Result::Signalled) {
        qDebug() << "fetchPage time limit reached" << url.host();
        reply->abort();
        reply->deleteLater();
        return {};
    }
    if (!tooLarge)
        take();
    if (tooLarge) {
        qDebug() << "fetchPage page too large" << url.host();
        reply->deleteLater();
        return {};
    }
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    reply->deleteLater();
    return PageDecoder::decode(body, contentType);
}
