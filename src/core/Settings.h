#pragma once

#include "core/ConfigFields.h"
#include "core/ScreenPositions.h"
#include "core/SettingsFile.h"

#include <QDate>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <type_traits>

class Platform;
class SavedPasswords;

// The values of the settings list, one member per row.
struct SettingsValues
{
#define QF_SETTINGS_VALUE(type, name, key, kind, value) type name{};
    QF_CONFIG_FIELDS(QF_SETTINGS_VALUE)
#undef QF_SETTINGS_VALUE
};

// The program's settings: the values of the settings file "cxauto.xdv", read once at start-up; a typed setter
// writes one key and announces the change. GUI thread only.
class Settings : public QObject
{
    Q_OBJECT

public:
    enum class Field
    {
#define QF_SETTINGS_FIELD(type, name, key, kind, value) name,
        QF_CONFIG_FIELDS(QF_SETTINGS_FIELD)
#undef QF_SETTINGS_FIELD
    };
    Q_ENUM(Field)

    // The type each field holds; settable is false for the values worked out when the positions are read.
    template <Field F> struct FieldTraits;

    Settings(const QString &programFolder, Platform &platform, QObject *parent = nullptr);
    ~Settings() override;

    QString filePath() const
    {
        return m_file.path();
    }
    bool fileExists() const
    {
        return m_file.exists();
    }
    SettingsFile &file()
    {
        return m_file;
    }
    // The saved passwords; their notices come from its notice signal.
    SavedPasswords &passwords()
    {
        return *m_passwords;
    }
    // Fixes the desktop size used for the position group instead of measuring the screens.
    void setDesktopSize(const QSize &size)
    {
        m_screen.setDesktopSize(size);
    }

    // Reads every key: at start-up, before anything reads the values.
    void load();
    // Reads the position group of the desktop measured now.
    void loadPositions();
    // Reads a list again after something else wrote its keys (the catalogue refresh).
    void reloadList(Field field);

#define QF_SETTINGS_GETTER(type, name, key, kind, value)                                                               \
    const type &name() const                                                                                           \
    {                                                                                                                  \
        return m_values.name;                                                                                          \
    }
    QF_CONFIG_FIELDS(QF_SETTINGS_GETTER)
#undef QF_SETTINGS_GETTER

    // Every value at once, for code that takes several.
    const SettingsValues &values() const
    {
        return m_values;
    }
    // A field's value, whatever its type.
    QVariant value(Field field) const;

    // The calibrated positions of the buttons the mouse-action worker clicks, and the random run's area.
    QPoint applyButton() const
    {
        return {m_values.applyX, m_values.applyY};
    }
    QPoint submitButton() const
    {
        return {m_values.submitX, m_values.submitY};
    }
    QPoint closeButton() const
    {
        return {m_values.closeX, m_values.closeY};
    }
    QPoint randomStart() const
    {
        return {m_values.randomStartX, m_values.randomStartY};
    }
    QSize randomArea() const
    {
        return {m_values.randomAreaWidth, m_values.randomAreaHeight};
    }
    // The time limit of any network or web-engine call, in milliseconds.
    int timeLimitMs() const
    {
        return m_values.timeLimitSeconds * 1000;
    }

    // Writes the field's one key and takes the value (held to its range or the desktop, as when read); emits
    // changed(field). False when the file could not be written: the value still serves this run.
    template <Field F> bool set(const typename FieldTraits<F>::Type &value)
    {
        static_assert(FieldTraits<F>::settable, "worked out when the positions are read");
        return store(F, QVariant::fromValue(value));
    }
    // A text as the user typed it goes to the file; this run keeps it trimmed (the prize panel's mail account).
    template <Field F> bool setAsTyped(const QString &typed)
    {
        static_assert(std::is_same_v<typename FieldTraits<F>::Type, QString>, "a text field");
        return store(F, typed.trimmed(), typed);
    }
    // A position is two keys of the position group; false when either could not be written.
    bool setApplyButton(const QPoint &position);
    bool setSubmitButton(const QPoint &position);
    bool setRandomStart(const QPoint &position);

    // A screen position held within the virtual desktop the positions were read for.
    QPoint clampToDesktop(const QPoint &position) const;
    // The address of the first catalogue page, on the scheme, host and port of the list page.
    QString catalogueAddress() const;

    static QString key(Field field);
    // The range a ranged number is held to; none for another field.
    static std::optional<SettingsRange> range(Field field);

signals:
    void changed(Settings::Field field);

private:
    bool store(Field field, const QVariant &value, const std::optional<QString> &storedText = std::nullopt);
    bool setPosition(Field x, Field y, const QPoint &position);
    void resetValues();

    SettingsFile m_file;
    ScreenPositions m_screen;
    SavedPasswords *m_passwords;
    SettingsValues m_values;
};

#define QF_SETTINGS_TRAITS(type, name, key, kind, value)                                                               \
    template <> struct Settings::FieldTraits<Settings::Field::name>                                                    \
    {                                                                                                                  \
        using Type = type;                                                                                             \
        static constexpr bool settable = sizeof(key) > 1;                                                              \
    };
QF_CONFIG_FIELDS(QF_SETTINGS_TRAITS)
#undef QF_SETTINGS_TRAITS
