#include "core/Settings.h"

#include "core/SavedPasswords.h"

#include <QDebug>
#include <QUrl>

#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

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
    IndexedList, // the numbered keys prefix0, prefix1, …
    ScreenX,     // a position group's x, held on the desktop
    ScreenY,
    Width, // a position group's extent, held to the desktop's
    Height,
    Derived // no key: worked out by loadPositions
};

struct FieldKind
{
    Kind kind;
    SettingsRange range{0, 0}; // Kind::Ranged only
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
constexpr FieldKind Ranged(SettingsRange range)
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

using Member = std::variant<int SettingsValues::*, QString SettingsValues::*, QDate SettingsValues::*,
                            QStringList SettingsValues::*, QRect SettingsValues::*>;

struct Row
{
    Settings::Field field;
    const char *key;
    FieldKind kind;
    QVariant defaultValue;
    Member member;

    template <typename T> T &in(SettingsValues &values) const { return values.*std::get<T SettingsValues::*>(member); }
};

// The rows of the list, in their order: a row's index is its Field.
const std::vector<Row> &rows()
{
    using namespace FieldKinds;
#define QF_ROW(type, name, key, kind, value)                                                                           \
    {Settings::Field::name, key, kind, QVariant::fromValue(type(value)), &SettingsValues::name},
    static const std::vector<Row> table = {QF_CONFIG_FIELDS(QF_ROW)};
#undef QF_ROW
    return table;
}

const Row &rowOf(Settings::Field field)
{
    return rows().at(std::size_t(field));
}

// The built-in button a position field belongs to, and whether it is its x.
struct ButtonField
{
    Settings::Field field;
    ScreenPositions::Button button;
    bool x;
    int SettingsValues::*defaultField; // keeps the default the positions were read with; none for close
};
const ButtonField kButtonFields[] = {
    {Settings::Field::applyX, ScreenPositions::Button::Apply, true, &SettingsValues::applyDefaultX},
    {Settings::Field::applyY, ScreenPositions::Button::Apply, false, &SettingsValues::applyDefaultY},
    {Settings::Field::submitX, ScreenPositions::Button::Submit, true, &SettingsValues::submitDefaultX},
    {Settings::Field::submitY, ScreenPositions::Button::Submit, false, &SettingsValues::submitDefaultY},
    {Settings::Field::closeX, ScreenPositions::Button::Close, true, nullptr},
    {Settings::Field::closeY, ScreenPositions::Button::Close, false, nullptr},
};

// Read wide, so that a number too large for an int becomes the highest value instead of none.
int clamped(const QVariant &value, SettingsRange range)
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

// A number as its kind holds it, read or set: in the range, on the desktop, never negative.
int heldNumber(const Row &row, const QVariant &value, const SettingsValues &values)
{
    switch (row.kind.kind) {
    case Kind::Flag:
        return flag(value);
    case Kind::Count:
        return qMax(0, value.toInt());
    case Kind::Ranged:
        return clamped(value, row.kind.range);
    case Kind::ScreenX:
        return ScreenPositions::holdX(value.toInt(), values.desktop);
    case Kind::ScreenY:
        return ScreenPositions::holdY(value.toInt(), values.desktop);
    case Kind::Width:
        return ScreenPositions::holdExtent(value.toInt(), values.desktopWidth);
    case Kind::Height:
        return ScreenPositions::holdExtent(value.toInt(), values.desktopHeight);
    default:
        return value.toInt();
    }
}

// The value a field holds before the file is read: its default, but for the title, which is read while empty.
void setInitial(const Row &row, SettingsValues &values)
{
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(values.*member)>;
            values.*member = row.kind.kind == Kind::Title ? T() : row.defaultValue.value<T>();
        },
        row.member);
}

} // namespace

Settings::Settings(const QString &programFolder, Platform &platform, QObject *parent)
    : QObject(parent), m_file(programFolder), m_passwords(new SavedPasswords(m_file, platform, this))
{
    resetValues();
}

Settings::~Settings() = default;

void Settings::resetValues()
{
    for (const Row &row : rows())
        setInitial(row, m_values);
}

void Settings::load()
{
    bool positionsRead = false;
    for (const Row &row : rows()) {
        if (ScreenPositions::inPositionGroup(row.key) || row.kind.kind == Kind::Derived) {
            // The position group is read as a whole, where its first field stands.
            if (!std::exchange(positionsRead, true))
                loadPositions();
            continue;
        }
        const QString key = QLatin1String(row.key);
        switch (row.kind.kind) {
        case Kind::Int:
        case Kind::Flag:
        case Kind::Count:
        case Kind::Ranged:
            row.in<int>(m_values) = heldNumber(row, m_file.value(key, row.defaultValue), m_values);
            break;
        case Kind::Text:
            row.in<QString>(m_values) = m_file.value(key, row.defaultValue).toString();
            break;
        case Kind::Base64Text:
            row.in<QString>(m_values) = m_file.base64Text(key, row.defaultValue.toString());
            break;
        case Kind::ProtectedText:
            row.in<QString>(m_values) = m_passwords->read(key);
            break;
        case Kind::Date:
            row.in<QDate>(m_values) = m_file.value(key, row.defaultValue).toDate();
            break;
        case Kind::Title:
            if (row.in<QString>(m_values).isEmpty())
                row.in<QString>(m_values) = m_file.value(key, row.defaultValue).toString();
            break;
        case Kind::IndexedList:
            row.in<QStringList>(m_values) = m_file.indexedList(key);
            break;
        case Kind::ScreenX: // position group only
        case Kind::ScreenY:
        case Kind::Width:
        case Kind::Height:
        case Kind::Derived:
            break;
        }
    }
}

void Settings::reloadList(Field field)
{
    const Row &row = rowOf(field);
    if (row.kind.kind != Kind::IndexedList)
        return;
    row.in<QStringList>(m_values) = m_file.indexedList(QLatin1String(row.key));
    emit changed(field);
}

// Everything here comes from the file and the desktop measured now: nothing of a desktop read before stays.
void Settings::loadPositions()
{
    const QRect desk = m_screen.measureDesktop();
    m_values.desktop = desk;
    // Without a screen the size stays the invalid -1 × -1 it always was.
    m_values.desktopWidth = desk.isNull() ? -1 : desk.width();
    m_values.desktopHeight = desk.isNull() ? -1 : desk.height();

    for (const Row &row : rows()) {
        if (!ScreenPositions::inPositionGroup(row.key))
            continue;
        int fallback = row.defaultValue.toInt();
        for (const ButtonField &button : kButtonFields) {
            if (button.field != row.field)
                continue;
            if (const auto builtIn =
                    ScreenPositions::builtInPosition(m_values.desktopWidth, m_values.desktopHeight, button.button))
                fallback = button.x ? builtIn->x() : builtIn->y();
            if (button.defaultField)
                m_values.*button.defaultField = fallback;
        }
        const QString key =
            ScreenPositions::groupKey(QLatin1String(row.key), m_values.desktopWidth, m_values.desktopHeight);
        // Clicks land on the desktop and the random trial's area fits on it, whatever the file says.
        row.in<int>(m_values) = heldNumber(row, m_file.value(key, fallback), m_values);
    }
    qDebug() << "ms_zhiScrollY:" << m_values.randomScrollY;
}

bool Settings::store(Field field, const QVariant &value, const std::optional<QString> &storedText)
{
    const QString text = storedText.value_or(value.toString());
    const Row &row = rowOf(field);
    const QString key = QLatin1String(row.key);
    bool written = false;
    switch (row.kind.kind) {
    case Kind::Int:
    case Kind::Flag:
    case Kind::Count:
    case Kind::Ranged:
    case Kind::ScreenX:
    case Kind::ScreenY:
    case Kind::Width:
    case Kind::Height: {
        const int number = heldNumber(row, value, m_values);
        row.in<int>(m_values) = number;
        const QString fileKey = ScreenPositions::inPositionGroup(row.key)
                                    ? ScreenPositions::groupKey(key, m_values.desktopWidth, m_values.desktopHeight)
                                    : key;
        written = m_file.write(fileKey, QString::number(number));
        break;
    }
    case Kind::Text:
    case Kind::Title:
        row.in<QString>(m_values) = value.toString();
        written = m_file.write(key, text);
        break;
    case Kind::Base64Text:
        row.in<QString>(m_values) = value.toString();
        written = m_file.writeBase64(key, text);
        break;
    case Kind::ProtectedText:
        row.in<QString>(m_values) = value.toString();
        written = m_passwords->write(key, text);
        break;
    case Kind::Date:
        row.in<QDate>(m_values) = value.toDate();
        written = m_file.write(key, value.toDate().toString(Qt::ISODate));
        break;
    case Kind::IndexedList:
        row.in<QStringList>(m_values) = value.toStringList();
        written = m_file.writeIndexedList(key, value.toStringList());
        break;
    case Kind::Derived:
        return false;
    }
    emit changed(field);
    return written;
}

bool Settings::setPosition(Field x, Field y, const QPoint &position)
{
    // Both coordinates are written, also when the first could not be.
    const bool xWritten = store(x, position.x());
    const bool yWritten = store(y, position.y());
    return xWritten && yWritten;
}

bool Settings::setApplyButton(const QPoint &position)
{
    return setPosition(Field::applyX, Field::applyY, position);
}

bool Settings::setSubmitButton(const QPoint &position)
{
    return setPosition(Field::submitX, Field::submitY, position);
}

bool Settings::setRandomStart(const QPoint &position)
{
    return setPosition(Field::randomStartX, Field::randomStartY, position);
}

QPoint Settings::clampToDesktop(const QPoint &position) const
{
    return ScreenPositions::clamp(position, m_values.desktop);
}

QString Settings::catalogueAddress() const
{
    QUrl url(m_values.listPage);
    url.setPath(QStringLiteral("/list.htm"));
    url.setQuery(QStringLiteral("spm=a1z0i.1000799.0.0.B5l0GI&catid=100"));
    url.setFragment(QStringLiteral("!/search/?o_cat_id=100&page=1&tab=0&anchor=true"));
    return url.toString();
}

QVariant Settings::value(Field field) const
{
    return std::visit([this](auto member) { return QVariant::fromValue(m_values.*member); }, rowOf(field).member);
}

QString Settings::key(Field field)
{
    return QLatin1String(rowOf(field).key);
}

std::optional<SettingsRange> Settings::range(Field field)
{
    const Row &row = rowOf(field);
    if (row.kind.kind != Kind::Ranged)
        return std::nullopt;
    return row.kind.range;
}
