#include "core/CConfig.h"

#include "platform/Platform.h"
#include "text/CategoryParser.h"

#include <QByteArrayView>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

CConfig *G_CONFIG = nullptr;

const QString CConfig::kServiceContact = QStringLiteral("800088888");

namespace {

enum class Kind
{
    Int,
    Flag,   // 0 or 1; anything else reads as 0
    Count,  // an int that is never negative
    Ranged, // an int held to the field's range
    Text,
    Base64Text,
    ProtectedText,
    Date,
    Title,       // text read only while the field is empty
    IndexedList, // the numbered keys of readIndexedList
    ScreenX,     // a position group's x, held on the desktop
    ScreenY,
    Width, // a position group's extent, held to the desktop's
    Height,
    Derived // no key: worked out by readPositions
};

struct FieldKind
{
    Kind kind;
    CConfig::Range range{0, 0}; // Kind::Ranged only
};

// The names the kind column of the list is written with.
namespace FieldKinds {
constexpr FieldKind Int{Kind::Int};
constexpr FieldKind Flag{Kind::Flag};
constexpr FieldKind Count{Kind::Count};
constexpr FieldKind Text{Kind::Text};
constexpr FieldKind Base64Text{Kind::Base64Text};
constexpr FieldKind ProtectedText{Kind::ProtectedText};
constexpr FieldKind Date{Kind::Date};
constexpr FieldKind Title{Kind::Title};
constexpr FieldKind IndexedList{Kind::IndexedList};
constexpr FieldKind ScreenX{Kind::ScreenX};
constexpr FieldKind ScreenY{Kind::ScreenY};
constexpr FieldKind Width{Kind::Width};
constexpr FieldKind Height{Kind::Height};
constexpr FieldKind Derived{Kind::Derived};
constexpr FieldKind Ranged(CConfig::Range range)
{
    return {Kind::Ranged, range};
}
} // namespace FieldKinds

// The C++ type each kind reads into.
template <typename T> constexpr bool fits(FieldKind kind)
{
    switch (kind.kind) {
    case Kind::Int:
    case Kind::Flag:
    case Kind::Count:
    case Kind::Ranged:
    case Kind::ScreenX:
    case Kind::ScreenY:
    case Kind::Width:
    case Kind::Height:
        return std::is_same_v<T, int>;
    case Kind::Text:
    case Kind::Base64Text:
    case Kind::ProtectedText:
    case Kind::Title:
        return std::is_same_v<T, QString>;
    case Kind::Date:
        return std::is_same_v<T, QDate>;
    case Kind::IndexedList:
        return std::is_same_v<T, QStringList>;
    case Kind::Derived:
        return true;
    }
    return false;
}

#define QF_CHECK_FIELD(type, name, key, kind, value)                                                                   \
    static_assert(fits<type>(FieldKinds::kind), #name ": its kind does not read into its type");
QF_CONFIG_FIELDS(QF_CHECK_FIELD)
#undef QF_CHECK_FIELD

// The value a field holds before the file is read: its default, but for the title, which is read while empty.
template <typename T> T initialValue(FieldKind kind, const T &value)
{
    return kind.kind == Kind::Title ? T() : value;
}

using FieldRef = std::variant<int *, QString *, QDate *, QStringList *, QRect *>;

struct Field
{
    const char *key;
    FieldKind kind;
    QVariant defaultValue;
    FieldRef field;

    template <typename T> T &value() const { return *std::get<T *>(field); }
};

// The rows of the list, in their order.
const std::vector<Field> &fields()
{
    using namespace FieldKinds;
#define QF_FIELD_ROW(type, name, key, kind, value) {key, kind, QVariant::fromValue(type(value)), &CConfig::name},
    static const std::vector<Field> table = {QF_CONFIG_FIELDS(QF_FIELD_ROW)};
#undef QF_FIELD_ROW
    return table;
}

constexpr QByteArrayView kPositionGroup = "postion%1%2/";

bool inPositionGroup(const Field &f)
{
    return QByteArrayView(f.key).startsWith(kPositionGroup);
}

// Built-in apply, submit and close positions for the common desktop sizes; any other size takes the list's
// defaults.
struct PositionRow
{
    int width, height, main_x, main_y, tibtn_x, tibtn_y, ticlose_x, ticlose_y;

    // The row's default for a position field; none for the fields a row does not hold.
    std::optional<int> defaultFor(const int *field) const
    {
        const std::pair<const int *, int> values[] = {
            {&CConfig::ms_main_x, main_x},   {&CConfig::ms_main_y, main_y},       {&CConfig::ms_tibtn_x, tibtn_x},
            {&CConfig::ms_tibtn_y, tibtn_y}, {&CConfig::ms_ticlose_x, ticlose_x}, {&CConfig::ms_ticlose_y, ticlose_y}};
        for (const auto &[position, value] : values) {
            if (position == field)
                return value;
        }
        return std::nullopt;
    }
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

// A switch stored as 0 or 1; any other value, also text, is off rather than a third state nobody handles.
int flag(const QVariant &value)
{
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok && number == 1 ? 1 : 0;
}

// The fields that keep the apply and submit defaults readPositions used, beside the positions they are for.
const std::pair<int *, const int *> kDefaultFields[] = {{&CConfig::ms_mainDefault_x, &CConfig::ms_main_x},
                                                        {&CConfig::ms_mainDefault_y, &CConfig::ms_main_y},
                                                        {&CConfig::ms_tibtnDefault_x, &CConfig::ms_tibtn_x},
                                                        {&CConfig::ms_tibtnDefault_y, &CConfig::ms_tibtn_y}};

// A coordinate held within [low, high] of the desktop; as it is when no desktop was measured.
int heldWithin(int value, int low, int high, bool measured)
{
    return measured ? qBound(low, value, high) : value;
}

// An extent that is never negative and, on a measured desktop, never larger than the desktop's.
int heldExtent(int value, int desktopExtent)
{
    const int size = qMax(0, value);
    return desktopExtent > 0 ? qMin(size, desktopExtent) : size;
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

#define QF_DEFINE_FIELD(type, name, key, kind, value)                                                                  \
    type CConfig::name = initialValue<type>(FieldKinds::kind, type(value));
QF_CONFIG_FIELDS(QF_DEFINE_FIELD)
#undef QF_DEFINE_FIELD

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
        notePasswordProblem(key,
                            writeValue(key, QString()) ? PasswordProblem::Removed : PasswordProblem::StillReadable);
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
    bool positionsRead = false;
    for (const Field &f : fields()) {
        if (inPositionGroup(f) || f.kind.kind == Kind::Derived) {
            // The position group is read as a whole, where its first field stands.
            if (!std::exchange(positionsRead, true))
                readPositions();
            continue;
        }
        const QString key = QLatin1String(f.key);
        switch (f.kind.kind) {
        case Kind::Int:
            f.value<int>() = settings->value(key, f.defaultValue).toInt();
            break;
        case Kind::Flag:
            f.value<int>() = flag(settings->value(key, f.defaultValue));
            break;
        case Kind::Count:
            f.value<int>() = qMax(0, settings->value(key, f.defaultValue).toInt());
            break;
        case Kind::Ranged:
            f.value<int>() = clamped(settings->value(key, f.defaultValue), f.kind.range);
            break;
        case Kind::Text:
            f.value<QString>() = settings->value(key, f.defaultValue).toString();
            break;
        case Kind::Base64Text:
            f.value<QString>() =
                settings->contains(key) ? fromBase64Text(settings->value(key).toString()) : f.defaultValue.toString();
            break;
        case Kind::ProtectedText:
            f.value<QString>() = readProtectedText(key);
            break;
        case Kind::Date:
            f.value<QDate>() = settings->value(key, f.defaultValue).toDate();
            break;
        case Kind::Title:
            if (f.value<QString>().isEmpty())
                f.value<QString>() = settings->value(key, f.defaultValue).toString();
            break;
        case Kind::ScreenX: // position group only
        case Kind::ScreenY:
        case Kind::Width:
        case Kind::Height:
        case Kind::Derived:
            break;
        case Kind::IndexedList:
            break; // after the catalogue refresh
        }
    }
    settings.reset();

    if (ms_renew == 1) {
        qDebug() << "重新更新配置 获取新的类别写入配置中";
        if (m_pageSource)
            writeCategories(m_pageSource(catalogueAddress()));
        else
            qDebug() << "no page fetch for the catalogue refresh";
    }

    for (const Field &f : fields()) {
        if (f.kind.kind == Kind::IndexedList)
            readIndexedList(f.value<QStringList>(), QLatin1String(f.key));
    }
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

std::optional<CConfig::RangedSetting> CConfig::rangedSetting(const int *field)
{
    for (const Field &f : fields()) {
        const auto *number = std::get_if<int *>(&f.field);
        if (f.kind.kind == Kind::Ranged && number && *number == field)
            return RangedSetting{QLatin1String(f.key), f.kind.range};
    }
    return std::nullopt;
}

QPoint CConfig::clampToDesktop(const QPoint &position)
{
    const QRect &desk = ms_desktop;
    return {heldWithin(position.x(), desk.left(), desk.right(), !desk.isEmpty()),
            heldWithin(position.y(), desk.top(), desk.bottom(), !desk.isEmpty())};
}

// Everything here comes from the file and the desktop measured now: nothing of a desktop read before stays.
void CConfig::readPositions()
{
    const QRect desk = measureDesktop();
    ms_desktop = desk;
    // Without a screen the size stays the invalid -1 × -1 it always was.
    ms_deskWidth = desk.isNull() ? -1 : desk.width();
    ms_deskHeight = desk.isNull() ? -1 : desk.height();
    const auto row = std::find_if(kPositionRows.cbegin(), kPositionRows.cend(), [](const PositionRow &r) {
        return r.width == ms_deskWidth && r.height == ms_deskHeight;
    });

    auto settings = openSettings(m_path);
    for (const Field &f : fields()) {
        if (!inPositionGroup(f))
            continue;
        int &field = f.value<int>();
        std::optional<int> rowDefault;
        if (row != kPositionRows.cend())
            rowDefault = row->defaultFor(&field);
        const int fallback = rowDefault.value_or(f.defaultValue.toInt());
        for (const auto &[defaultField, position] : kDefaultFields) {
            if (position == &field)
                *defaultField = fallback;
        }
        const QString key = QString::fromLatin1(f.key).arg(ms_deskWidth).arg(ms_deskHeight);
        const QVariant stored = settings->value(key, fallback);
        // Clicks land on the desktop and the random trial's area fits on it, whatever the file says.
        switch (f.kind.kind) {
        case Kind::ScreenX:
            field = heldWithin(stored.toInt(), desk.left(), desk.right(), !desk.isEmpty());
            break;
        case Kind::ScreenY:
            field = heldWithin(stored.toInt(), desk.top(), desk.bottom(), !desk.isEmpty());
            break;
        case Kind::Width:
            field = heldExtent(stored.toInt(), ms_deskWidth);
            break;
        case Kind::Height:
            field = heldExtent(stored.toInt(), ms_deskHeight);
            break;
        case Kind::Ranged:
            field = clamped(stored, f.kind.range);
            break;
        default:
            field = stored.toInt();
            break;
        }
    }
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

bool CConfig::writeIndexedList(const QString &prefix, const QStringList &values)
{
    auto settings = openSettings(m_path);
    settings->remove(prefix.section(u'/', 0, 0));
    for (qsizetype i = 0; i < values.size(); ++i)
        settings->setValue(prefix + QString::number(i), values.at(i));
    // One sync, one replacement of the whole file: a power loss leaves the old choice or the new one.
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return true;
    qWarning() << "settings file not written:" << prefix;
    return false;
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
