#pragma once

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

class Platform;

// Owns the settings file "cxauto.xdv": reads every key into the process-wide ms_ fields and writes the few
// values other parts change. Also offers the synchronous page fetch of the category refresh and answer lookup.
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
    // Writes the category groups of a catalogue page under species/typename%1 from 0 on; higher keys already in the
    // file stay. Returns the number of groups written (0 leaves the stored catalogue untouched).
    int writeCategories(const QString &html);

    // Plain GET with a time limit; the body decoded by its declared charset, GB18030 when none.
    // Empty text on failure, and for a body larger than kMaxPageBytes.
    static constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;
    static QString fetchPage(const QString &address, int limitMs = -1);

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
    static constexpr Range kPauseRange{0, 60000};       // the random run's pauses, milliseconds
    static constexpr Range kLoginsPerHourRange{0, 60};
    // A screen position held within the virtual desktop that readPositions measured.
    static QPoint clampToDesktop(const QPoint &position);

    // --- settings fields (written whole on the GUI thread, read from any thread) ---
    static int ms_showzhi;
    static int ms_showdaili;
    static QString ms_qq;
    static QString ms_url;
    static QString ms_title;
    static int ms_waitwin;
    static int ms_showcursor;
    static int ms_shendiff;
    static int ms_autologin;
    static QString ms_lguser;
    static QString ms_lgpasswd;
    static QString ms_shouurl;
    static QString ms_lurl;
    static QString ms_mourl;
    static int ms_renew;
    static QString ms_tmallPrefix;
    static QString ms_taobaoPrefix;
    static int ms_timeLimit; // seconds any network or web-engine wait may take
    // "|"-separated texts of the marketplace's verification pages; empty: no check.
    static QString ms_challengeMarks;
    // Today's stored successes at which the random trial stops; 0: no cap.
    static int ms_zhiDayLimit;
    // The random run's limits: seconds a page may take to load, the first and the longest wait before a failed list
    // page is loaded again, seconds a grid click may take to start a load, login presses allowed in an hour, and
    // the milliseconds of its pause before each grid click and before going back after a failed page.
    static int ms_zhiPageLimit;
    static int ms_zhiRetryFirst;
    static int ms_zhiRetryMax;
    static int ms_zhiClickLimit;
    static int ms_zhiLoginsPerHour;
    static int ms_zhiGridPauseMs;
    static int ms_zhiBackPauseMs;
    static constexpr int kMinTimeLimit = 1;
    static constexpr int kMaxTimeLimit = 600;

    static QString ms_mailAddress;
    static QString ms_mailPasswd;
    static int ms_mailSave;
    static int ms_mailClickNum;
    static QDate ms_mailClickDate;
    static QString ms_mailDomain163;
    static QString ms_mailDomainQq;
    static QString ms_mailDomain126;
    static QString ms_mailSmtp163;
    static QString ms_mailSmtpQq;
    static QString ms_mailSmtp126;
    static QString ms_mailCollect;
    static QString ms_mailHelpUrl;
    static QString ms_mailHomeUrl;

    static int ms_deskWidth;
    static int ms_deskHeight;
    static int ms_mainDefault_x;
    static int ms_mainDefault_y;
    static int ms_tibtnDefault_x;
    static int ms_tibtnDefault_y;
    static int ms_main_x;
    static int ms_main_y;
    static int ms_tibtn_x;
    static int ms_tibtn_y;
    static int ms_ticlose_x;
    static int ms_ticlose_y;
    static int ms_zhi_x;
    static int ms_zhi_y;
    static int ms_zhi_w;
    static int ms_zhi_h;
    static int ms_zhiScrollY;

    static QStringList ms_speciesList;
    static QStringList ms_deidList;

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
    QSet<QString> m_reportedPasswords;
    bool m_refusedKeyReported = false;
    QHash<QString, QString> m_unsavedPasswords; // in memory only: protection was unavailable
};

extern CConfig *G_CONFIG;
