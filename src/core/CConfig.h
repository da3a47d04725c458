#pragma once

#include "core/SavedPasswords.h"
#include "core/Settings.h"

#include <QObject>
#include <QString>

#include <functional>

class Platform;

// The old face of the settings for the code that still reads the static fields: a Settings of its own and the
// fields that Settings fills. It goes once every reader takes its Settings.
class CConfig : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kFileName = SettingsFile::kFileName;

    CConfig(const QString &programFolder, Platform &platform, QObject *parent = nullptr);
    ~CConfig() override;

    Settings &settings() { return m_settings; }
    QString filePath() const { return m_settings.filePath(); }
    bool fileExists() const { return m_settings.fileExists(); }

    // Reads every key; with "main/renew" at 1 the catalogue is fetched first through the page source.
    void readAll();
    bool writeValue(const QString &key, const QString &text) { return m_settings.file().write(key, text); }
    void removeGroup(const QString &group) { m_settings.file().removeGroup(group); }
    bool writeBase64Value(const QString &key, const QString &text) { return m_settings.file().writeBase64(key, text); }
    bool writeProtectedValue(const QString &key, const QString &plainText)
    {
        return m_settings.passwords().write(key, plainText);
    }

    // The page text at an address, empty when none came.
    using PageSource = std::function<QString(const QString &address)>;
    void setPageSource(PageSource source) { m_pageSource = std::move(source); }

    static inline const QString &kServiceContact = ::kServiceContact;

    // The settings values under their old names; GUI thread only.
    static inline int &ms_showzhi = sharedSettingsValues().showRandomTab;
    static inline QString &ms_qq = sharedSettingsValues().serviceContact;
    static inline QString &ms_url = sharedSettingsValues().homePage;
    static inline QString &ms_title = sharedSettingsValues().windowTitle;
    static inline int &ms_showdaili = sharedSettingsValues().showResellerButton;
    static inline int &ms_waitwin = sharedSettingsValues().clickWaitSeconds;
    static inline int &ms_showcursor = sharedSettingsValues().clickMode;
    static inline int &ms_deskWidth = sharedSettingsValues().desktopWidth;
    static inline int &ms_deskHeight = sharedSettingsValues().desktopHeight;
    static inline QRect &ms_desktop = sharedSettingsValues().desktop;
    static inline int &ms_mainDefault_x = sharedSettingsValues().applyDefaultX;
    static inline int &ms_mainDefault_y = sharedSettingsValues().applyDefaultY;
    static inline int &ms_tibtnDefault_x = sharedSettingsValues().submitDefaultX;
    static inline int &ms_tibtnDefault_y = sharedSettingsValues().submitDefaultY;
    static inline int &ms_main_x = sharedSettingsValues().applyX;
    static inline int &ms_main_y = sharedSettingsValues().applyY;
    static inline int &ms_tibtn_x = sharedSettingsValues().submitX;
    static inline int &ms_tibtn_y = sharedSettingsValues().submitY;
    static inline int &ms_ticlose_x = sharedSettingsValues().closeX;
    static inline int &ms_ticlose_y = sharedSettingsValues().closeY;
    static inline int &ms_zhi_x = sharedSettingsValues().randomStartX;
    static inline int &ms_zhi_y = sharedSettingsValues().randomStartY;
    static inline int &ms_zhi_w = sharedSettingsValues().randomAreaWidth;
    static inline int &ms_zhi_h = sharedSettingsValues().randomAreaHeight;
    static inline int &ms_zhiScrollY = sharedSettingsValues().randomScrollY;
    static inline QString &ms_mailAddress = sharedSettingsValues().mailAddress;
    static inline QString &ms_mailPasswd = sharedSettingsValues().mailPassword;
    static inline int &ms_mailSave = sharedSettingsValues().mailSave;
    static inline int &ms_mailClickNum = sharedSettingsValues().mailClickCount;
    static inline QDate &ms_mailClickDate = sharedSettingsValues().mailClickDate;
    static inline QString &ms_mailDomain163 = sharedSettingsValues().mailDomain163;
    static inline QString &ms_mailDomainQq = sharedSettingsValues().mailDomainQq;
    static inline QString &ms_mailDomain126 = sharedSettingsValues().mailDomain126;
    static inline QString &ms_mailSmtp163 = sharedSettingsValues().mailSmtp163;
    static inline QString &ms_mailSmtpQq = sharedSettingsValues().mailSmtpQq;
    static inline QString &ms_mailSmtp126 = sharedSettingsValues().mailSmtp126;
    static inline QString &ms_mailCollect = sharedSettingsValues().mailCollector;
    static inline QString &ms_mailHelpUrl = sharedSettingsValues().mailHelpAddress;
    static inline QString &ms_mailHomeUrl = sharedSettingsValues().mailHomeAddress;
    static inline int &ms_shendiff = sharedSettingsValues().applyChangeThreshold;
    static inline int &ms_autologin = sharedSettingsValues().autoLogin;
    static inline QString &ms_lguser = sharedSettingsValues().loginUser;
    static inline QString &ms_lgpasswd = sharedSettingsValues().loginPassword;
    static inline QString &ms_shouurl = sharedSettingsValues().listPage;
    static inline QString &ms_lurl = sharedSettingsValues().loginPage;
    static inline QString &ms_mourl = sharedSettingsValues().categoryPageTemplate;
    static inline int &ms_renew = sharedSettingsValues().renewCatalogue;
    static inline QString &ms_tmallPrefix = sharedSettingsValues().tmallItemPrefix;
    static inline QString &ms_taobaoPrefix = sharedSettingsValues().taobaoItemPrefix;
    static inline int &ms_timeLimit = sharedSettingsValues().timeLimitSeconds;
    static inline QString &ms_challengeMarks = sharedSettingsValues().challengeMarks;
    static inline QString &ms_loginErrorMarks = sharedSettingsValues().loginErrorMarks;
    static inline int &ms_zhiDayLimit = sharedSettingsValues().randomDayLimit;
    static inline int &ms_zhiPageLimit = sharedSettingsValues().randomPageLimit;
    static inline int &ms_zhiRetryFirst = sharedSettingsValues().randomRetryFirst;
    static inline int &ms_zhiRetryMax = sharedSettingsValues().randomRetryMax;
    static inline int &ms_zhiClickLimit = sharedSettingsValues().randomClickLimit;
    static inline int &ms_zhiLoginsPerHour = sharedSettingsValues().randomLoginsPerHour;
    static inline int &ms_zhiGridPauseMs = sharedSettingsValues().randomGridPauseMs;
    static inline int &ms_zhiBackPauseMs = sharedSettingsValues().randomBackPauseMs;
    static inline int &ms_zhiVerifyLimit = sharedSettingsValues().randomVerifyMinutes;
    static inline int &ms_zhiFreshMinutes = sharedSettingsValues().randomFreshMinutes;
    static inline int &ms_logDays = sharedSettingsValues().logDays;
    static inline int &ms_notify = sharedSettingsValues().notify;
    static inline QStringList &ms_speciesList = sharedSettingsValues().catalogue;
    static inline QStringList &ms_deidList = sharedSettingsValues().chosenCategories;

private:
    Settings m_settings;
    PageSource m_pageSource;
};

extern CConfig *G_CONFIG;
