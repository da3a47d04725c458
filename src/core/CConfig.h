#pragma once

#include "core/ConfigFields.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <limits>
#include <optional>

class Platform;

// Owns the settings file "cxauto.xdv": reads every key into the process-wide ms_ fields and writes the few
// values other parts change.
class CConfig : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kFileName = "cxauto.xdv";

    CConfig(const QString &programFolder, Platform &platform, QObject *parent = nullptr);

    QString filePath() const { return m_path; }
    bool fileExists() const;

    // Fixes the desktop size used for the position group instead of measuring the screens.
    void setDesktopSize(const QSize &size) { m_fixedDesktop = size; }

    void readAll();
    void readPositions();
    // False when the file could not be written (a read-only file or folder): the value is not stored.
    bool writeValue(const QString &key, const QString &text);
    // Stores Base64 of the UTF-8 text (account names, mail addresses).
    bool writeBase64Value(const QString &key, const QString &text);
    // Stores the password protected for the current user; false when it cannot be protected or the file cannot be
    // written, and then the password is kept in memory for the rest of the run.
    bool writeProtectedValue(const QString &key, const QString &plainText);
    void removeGroup(const QString &group);
    void readIndexedList(QStringList &list, const QString &prefix);
    // Replaces the numbered keys prefix0, prefix1, … (prefix "group/key") with the values, the rest of the group
    // removed, in one write of the file; false when it could not be written (the file is then as it was).
    bool writeIndexedList(const QString &prefix, const QStringList &values);
    // Writes the category groups of a catalogue page under species/typename%1 from 0 on; higher keys already in the
    // file stay. Returns the number of groups written (0 leaves the stored catalogue untouched).
    int writeCategories(const QString &html);

    // The page text at an address, empty when none came; the web layer gives it.
    using PageSource = std::function<QString(const QString &address)>;
    // The fetch of the category refresh that readAll makes while "main/renew" is 1; without one there is none.
    void setPageSource(PageSource source) { m_pageSource = std::move(source); }

    QString readBase64Text(const QString &key, const QString &defaultText = {});
    // The password in clear text; empty when none is stored or it cannot be opened. A value in the older plain
    // Base64 form is stored protected at once.
    QString readProtectedText(const QString &key);

    // Receives, once per password and run, the message that a saved password cannot be used any more.
    static void setPasswordNoticeHandler(std::function<void(const QString &)> handler);

    // The address of the first catalogue page, on the scheme, host and port of ms_shouurl.
    static QString catalogueAddress();

    // The range a number setting is held to, when read from the file and in the settings dialog, so that a typo
    // cannot make every photograph a success or a wait endless.
    struct Range
    {
        int low;
        int high;
        constexpr int clamp(int value) const { return value < low ? low : value > high ? high : value; }
    };
    static constexpr Range kWaitWinRange{1, 60};
    static constexpr Range kShenDiffRange{0, std::numeric_limits<int>::max()};
    static constexpr Range kScrollRange{0, 100000};
    static constexpr Range kPauseRange{0, 60000}; // the random run's pauses, milliseconds
    static constexpr Range kLoginsPerHourRange{0, 60};
    static constexpr Range kTimeLimitRange{1, 600}; // seconds
    static constexpr Range kMinutesRange{1, 1440};
    static constexpr Range kLogDaysRange{1, 3650};
    // A ranged number of the settings list, found by its field: its key and its range; none for another field.
    struct RangedSetting
    {
        QString key;
        Range range;
    };
    static std::optional<RangedSetting> rangedSetting(const int *field);
    // A screen position held within the virtual desktop that readPositions measured last.
    static QPoint clampToDesktop(const QPoint &position);

    // The settings fields, one static member per row of the list; GUI thread only (the mouse-action worker gets
    // what it needs with each request).
#define QF_DECLARE_FIELD(type, name, key, kind, value) static type name;
    QF_CONFIG_FIELDS(QF_DECLARE_FIELD)
#undef QF_DECLARE_FIELD

    // The customer-service contact shown in messages and stored Base64 under show/qq by default.
    static const QString kServiceContact;

private:
    enum class SecretSave
    {
        Saved,
        NotProtected,
        NotWritten
    };
    enum class PasswordProblem
    {
        Unreadable,   // the stored value does not open
        Removed,      // an older readable value that could not be protected, taken out of the file
        StillReadable // an older readable value that the file could not take back protected
    };

    QRect measureDesktop() const;
    SecretSave saveProtected(const QString &key, const QString &plainText);
    void convertLegacyPassword(const QString &key, const QString &password);
    void notePasswordProblem(const QString &key, PasswordProblem problem);
    bool noteRefusedKey();

    QString m_path;
    Platform &m_platform;
    QSize m_fixedDesktop;
    PageSource m_pageSource;
    QSet<QString> m_reportedPasswords;
    bool m_refusedKeyReported = false;
    QHash<QString, QString> m_unsavedPasswords; // in memory only: protection was unavailable
};

extern CConfig *G_CONFIG;
