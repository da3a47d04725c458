#pragma once

#include <QDate>
#include <QRect>
#include <QString>
#include <QStringList>

#include <limits>

// The range a number setting is held to, when read from the file and when set, so that a typo cannot make every
// photograph a success or a wait endless.
struct SettingsRange
{
    int low;
    int high;
    constexpr int clamp(int value) const { return value < low ? low : value > high ? high : value; }
};

namespace SettingsRanges {
constexpr SettingsRange waitWin{1, 60};
constexpr SettingsRange applyChange{0, std::numeric_limits<int>::max()};
constexpr SettingsRange scroll{0, 100000};
constexpr SettingsRange pause{0, 60000}; // the random run's pauses, milliseconds
constexpr SettingsRange loginsPerHour{0, 60};
constexpr SettingsRange timeLimit{1, 600}; // seconds
constexpr SettingsRange minutes{1, 1440};
constexpr SettingsRange logDays{1, 3650};
} // namespace SettingsRanges

// The customer-service contact shown in messages and stored Base64 under show/qq by default.
inline const QString kServiceContact = QStringLiteral("800088888");

// The one list of the settings fields: Settings holds, reads and writes its values from it, and its accessors
// carry the field names. Each row: X(C++ type, field, key in the file, kind, default).
// - Key: "group/key" as written in the file. Keys under "postion%1%2/" are in the position group of the desktop
//   size; a list's key is the prefix of its numbered keys; "" for a value the position read works out itself.
// - Kind: how the stored text becomes the value (Settings.cpp); Ranged(range) holds a number to the range.
// - Default: the value before the file is read and for an absent key. The position defaults are those of a
//   desktop size without a row of built-in positions (ScreenPositions).
// The rows are read in this order; the position group where its first field stands, the lists last.
#define QF_CONFIG_FIELDS(X)                                                                                            \
    X(int, showRandomTab, "show/showzhi", Int, 0)                                                                      \
    X(QString, serviceContact, "show/qq", Base64Text, kServiceContact)                                                 \
    X(QString, homePage, "show/url", Text, QStringLiteral("https://www.quillfinch.com"))                               \
    /* The window title: starts empty and is read once per run, while it is still empty. */                            \
    X(QString, windowTitle, "show/title", Title, QStringLiteral("QuillfinchV5.4.2"))                                   \
    X(int, showResellerButton, "show/showdaili", Int, 0)                                                               \
    X(int, clickWaitSeconds, "main/waitwin", Ranged(SettingsRanges::waitWin), 6)                                       \
    X(int, clickMode, "main/showcursor", Int, 0)                                                                       \
                                                                                                                       \
    /* The desktop the positions were read for: its size (-1 × -1 without a screen) and its rectangle. */             \
    X(int, desktopWidth, "", Derived, 0)                                                                               \
    X(int, desktopHeight, "", Derived, 0)                                                                              \
    X(QRect, desktop, "", Derived, QRect())                                                                            \
    /* The apply and submit defaults of this desktop size. */                                                          \
    X(int, applyDefaultX, "", Derived, 0)                                                                              \
    X(int, applyDefaultY, "", Derived, 0)                                                                              \
    X(int, submitDefaultX, "", Derived, 0)                                                                             \
    X(int, submitDefaultY, "", Derived, 0)                                                                             \
    X(int, applyX, "postion%1%2/main_x", ScreenX, 815)                                                                 \
    X(int, applyY, "postion%1%2/main_y", ScreenY, 585)                                                                 \
    X(int, submitX, "postion%1%2/tibtn_x", ScreenX, 632)                                                               \
    X(int, submitY, "postion%1%2/tibtn_y", ScreenY, 576)                                                               \
    X(int, closeX, "postion%1%2/ticlose_x", ScreenX, 884)                                                              \
    X(int, closeY, "postion%1%2/ticlose_y", ScreenY, 306)                                                              \
    X(int, randomStartX, "postion%1%2/zhi_x", ScreenX, 430)                                                            \
    X(int, randomStartY, "postion%1%2/zhi_y", ScreenY, 279)                                                            \
    X(int, randomAreaWidth, "postion%1%2/zhi_w", Width, 400)                                                           \
    X(int, randomAreaHeight, "postion%1%2/zhi_h", Height, 165)                                                         \
    X(int, randomScrollY, "postion%1%2/zhi_scrolly", Ranged(SettingsRanges::scroll), 467)                              \
                                                                                                                       \
    X(QString, mailAddress, "mail/address", Base64Text, QString())                                                     \
    X(QString, mailPassword, "mail/passwd", ProtectedText, QString())                                                  \
    X(int, mailSave, "mail/save", Int, 1)                                                                              \
    X(int, mailClickCount, "mail/clicknum", Count, 0)                                                                  \
    X(QDate, mailClickDate, "mail/clickdate", Date, QDate())                                                           \
    X(QString, mailDomain163, "mail/domain163", Text, QStringLiteral("163.com"))                                       \
    X(QString, mailDomainQq, "mail/domainqq", Text, QStringLiteral("qq.com"))                                          \
    X(QString, mailDomain126, "mail/domain126", Text, QStringLiteral("126.com"))                                       \
    X(QString, mailSmtp163, "mail/smtp163", Text, QStringLiteral("smtp.163.com:465"))                                  \
    X(QString, mailSmtpQq, "mail/smtpqq", Text, QStringLiteral("smtp.exmail.qq.com:465"))                              \
    X(QString, mailSmtp126, "mail/smtp126", Text, QStringLiteral("smtp.126.com:465"))                                  \
    X(QString, mailCollector, "mail/collect", Text, QStringLiteral("<quillfinch@163.com>"))                            \
    X(QString, mailHelpAddress, "mail/helpurl", Text,                                                                  \
      QStringLiteral("https://www.quillfinch.com/nd.jsp?id=14&_np=2_316"))                                             \
    X(QString, mailHomeAddress, "mail/homeurl", Text, QStringLiteral("https://www.quillfinch.com"))                    \
                                                                                                                       \
    X(int, applyChangeThreshold, "main/shendiff", Ranged(SettingsRanges::applyChange), 1000)                           \
    X(int, autoLogin, "main/autologin", Flag, 0)                                                                       \
    X(QString, loginUser, "main/lguser", Base64Text, QString())                                                        \
    X(QString, loginPassword, "main/lgpasswd", ProtectedText, QString())                                               \
    X(QString, listPage, "main/shouurl", Text,                                                                         \
      QStringLiteral("https://try.taobao.com/list.htm?#!/search/?tab=2&page=1"))                                       \
    X(QString, loginPage, "main/lurl", Text, QStringLiteral("https://login.taobao.com/member/login.jhtml"))            \
    X(QString, categoryPageTemplate, "main/mourl", Text,                                                               \
      QStringLiteral("https://try.taobao.com/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100"                          \
                     "#!/search/?o_cat_id=%speid%&page=%pageid%&tab=0&anchor=true"))                                   \
    X(int, renewCatalogue, "main/renew", Int, 0)                                                                       \
    X(QString, tmallItemPrefix, "main/tmallprefix", Text, QStringLiteral("http://detail.tmall.com/item.htm"))          \
    X(QString, taobaoItemPrefix, "main/taobaoprefix", Text, QStringLiteral("http://item.taobao.com/item.htm"))         \
    /* Seconds any network or web-engine wait may take. */                                                             \
    X(int, timeLimitSeconds, "main/timelimit", Ranged(SettingsRanges::timeLimit), 30)                                  \
    /* "|"-separated texts of the marketplace's slider and click verification pages; empty: no check. */               \
    X(QString, challengeMarks, "main/challengemarks", Text,                                                            \
      QStringLiteral("请按住滑块|拖动到最右边|向右滑动验证|请完成安全验证|点击按钮进行验证"))                          \
    /* "|"-separated texts with which the login page refuses a wrong account or password. */                           \
    X(QString, loginErrorMarks, "main/loginerrormarks", Text,                                                          \
      QStringLiteral("您输入的密码和账户名不匹配|账户名或登录密码不正确|登录密码错误"))                                \
                                                                                                                       \
    /* Today's stored successes at which the random trial stops; 0: no cap. */                                         \
    X(int, randomDayLimit, "zhi/daylimit", Count, 0)                                                                   \
    /* The random run's limits: seconds a page may take to load, the first and the longest wait before a failed */     \
    /* list page is loaded again, seconds a grid click may take to start a load, login presses allowed in an */        \
    /* hour, and the milliseconds of its pause before each grid click and before going back after a failed page. */    \
    X(int, randomPageLimit, "zhi/pagelimit", Ranged(SettingsRanges::timeLimit), 60)                                    \
    X(int, randomRetryFirst, "zhi/retryfirst", Ranged(SettingsRanges::timeLimit), 10)                                  \
    X(int, randomRetryMax, "zhi/retrymax", Ranged(SettingsRanges::timeLimit), 300)                                     \
    X(int, randomClickLimit, "zhi/clicklimit", Ranged(SettingsRanges::timeLimit), 15)                                  \
    X(int, randomLoginsPerHour, "zhi/loginsperhour", Ranged(SettingsRanges::loginsPerHour), 3)                         \
    X(int, randomGridPauseMs, "zhi/gridpausems", Ranged(SettingsRanges::pause), 2000)                                  \
    X(int, randomBackPauseMs, "zhi/backpausems", Ranged(SettingsRanges::pause), 2000)                                  \
    /* Minutes a verification page waits for the user before the run reloads it, and minutes after which the */        \
    /* walk comes back to page 1 of each chosen category, where new trials appear. */                                  \
    X(int, randomVerifyMinutes, "zhi/verifylimit", Ranged(SettingsRanges::minutes), 30)                                \
    X(int, randomFreshMinutes, "zhi/freshminutes", Ranged(SettingsRanges::minutes), 10)                                \
    /* Days the dated logs are kept. */                                                                                \
    X(int, logDays, "main/logdays", Ranged(SettingsRanges::logDays), 14)                                               \
    /* Desktop notifications when the random run needs the user or its day ends: 0 off. */                             \
    X(int, notify, "main/notify", Int, 1)                                                                              \
                                                                                                                       \
    /* Read after the catalogue refresh of "main/renew", which writes the first of them. */                            \
    X(QStringList, catalogue, "species/typename", IndexedList, QStringList())                                          \
    X(QStringList, chosenCategories, "deid/id", IndexedList, QStringList())

// Each field's default under its name, for the code that needs one before any settings are read.
namespace SettingsDefaults {
#define QF_SETTINGS_DEFAULT(type, name, key, kind, value) inline const type name = value;
QF_CONFIG_FIELDS(QF_SETTINGS_DEFAULT)
#undef QF_SETTINGS_DEFAULT
} // namespace SettingsDefaults
