#pragma once

// The one list of the settings fields. CConfig declares, defines and reads its ms_ fields from it, and the tests'
// snapshot saves and restores them from it. Each row: X(C++ type, field, key in the file, kind, default).
// - Key: "group/key" as written in the file. Keys under "postion%1%2/" are in the position group of the desktop
//   size; a list's key is the prefix of its numbered keys; "" for a value readPositions works out itself.
// - Kind: how the stored text becomes the value (CConfig.cpp); Ranged(range) holds a number to the range.
// - Default: the value before the file is read and for an absent key. The position defaults are those of a
//   desktop size without a row of built-in positions.
// The rows are read in this order; the position group where its first field stands, the lists last.
#define QF_CONFIG_FIELDS(X)                                                                                            \
    X(int, ms_showzhi, "show/showzhi", Int, 0)                                                                         \
    X(QString, ms_qq, "show/qq", Base64Text, CConfig::kServiceContact)                                                 \
    X(QString, ms_url, "show/url", Text, QStringLiteral("https://www.quillfinch.com"))                                 \
    /* The window title: starts empty and is read once per run, while it is still empty. */                            \
    X(QString, ms_title, "show/title", Title, QStringLiteral("QuillfinchV5.4.2"))                                      \
    X(int, ms_showdaili, "show/showdaili", Int, 0)                                                                     \
    X(int, ms_waitwin, "main/waitwin", Ranged(CConfig::kWaitWinRange), 6)                                              \
    X(int, ms_showcursor, "main/showcursor", Int, 0)                                                                   \
                                                                                                                       \
    /* The desktop the positions were read for: its size (-1 × -1 without a screen) and its rectangle. */             \
    X(int, ms_deskWidth, "", Derived, 0)                                                                               \
    X(int, ms_deskHeight, "", Derived, 0)                                                                              \
    X(QRect, ms_desktop, "", Derived, QRect())                                                                         \
    /* The apply and submit defaults of this desktop size. */                                                          \
    X(int, ms_mainDefault_x, "", Derived, 0)                                                                           \
    X(int, ms_mainDefault_y, "", Derived, 0)                                                                           \
    X(int, ms_tibtnDefault_x, "", Derived, 0)                                                                          \
    X(int, ms_tibtnDefault_y, "", Derived, 0)                                                                          \
    X(int, ms_main_x, "postion%1%2/main_x", ScreenX, 815)                                                              \
    X(int, ms_main_y, "postion%1%2/main_y", ScreenY, 585)                                                              \
    X(int, ms_tibtn_x, "postion%1%2/tibtn_x", ScreenX, 632)                                                            \
    X(int, ms_tibtn_y, "postion%1%2/tibtn_y", ScreenY, 576)                                                            \
    X(int, ms_ticlose_x, "postion%1%2/ticlose_x", ScreenX, 884)                                                        \
    X(int, ms_ticlose_y, "postion%1%2/ticlose_y", ScreenY, 306)                                                        \
    X(int, ms_zhi_x, "postion%1%2/zhi_x", ScreenX, 430)                                                                \
    X(int, ms_zhi_y, "postion%1%2/zhi_y", ScreenY, 279)                                                                \
    X(int, ms_zhi_w, "postion%1%2/zhi_w", Width, 400)                                                                  \
    X(int, ms_zhi_h, "postion%1%2/zhi_h", Height, 165)                                                                 \
    X(int, ms_zhiScrollY, "postion%1%2/zhi_scrolly", Ranged(CConfig::kScrollRange), 467)                               \
                                                                                                                       \
    X(QString, ms_mailAddress, "mail/address", Base64Text, QString())                                                  \
    X(QString, ms_mailPasswd, "mail/passwd", ProtectedText, QString())                                                 \
    X(int, ms_mailSave, "mail/save", Int, 1)                                                                           \
    X(int, ms_mailClickNum, "mail/clicknum", Count, 0)                                                                 \
    X(QDate, ms_mailClickDate, "mail/clickdate", Date, QDate())                                                        \
    X(QString, ms_mailDomain163, "mail/domain163", Text, QStringLiteral("163.com"))                                    \
    X(QString, ms_mailDomainQq, "mail/domainqq", Text, QStringLiteral("qq.com"))                                       \
    X(QString, ms_mailDomain126, "mail/domain126", Text, QStringLiteral("126.com"))                                    \
    X(QString, ms_mailSmtp163, "mail/smtp163", Text, QStringLiteral("smtp.163.com:465"))                               \
    X(QString, ms_mailSmtpQq, "mail/smtpqq", Text, QStringLiteral("smtp.exmail.qq.com:465"))                           \
    X(QString, ms_mailSmtp126, "mail/smtp126", Text, QStringLiteral("smtp.126.com:465"))                               \
    X(QString, ms_mailCollect, "mail/collect", Text, QStringLiteral("<quillfinch@163.com>"))                           \
    X(QString, ms_mailHelpUrl, "mail/helpurl", Text,                                                                   \
      QStringLiteral("https://www.quillfinch.com/nd.jsp?id=14&_np=2_316"))                                             \
    X(QString, ms_mailHomeUrl, "mail/homeurl", Text, QStringLiteral("https://www.quillfinch.com"))                     \
                                                                                                                       \
    X(int, ms_shendiff, "main/shendiff", Ranged(CConfig::kShenDiffRange), 1000)                                        \
    X(int, ms_autologin, "main/autologin", Flag, 0)                                                                    \
    X(QString, ms_lguser, "main/lguser", Base64Text, QString())                                                        \
    X(QString, ms_lgpasswd, "main/lgpasswd", ProtectedText, QString())                                                 \
    X(QString, ms_shouurl, "main/shouurl", Text,                                                                       \
      QStringLiteral("https://try.taobao.com/list.htm?#!/search/?tab=2&page=1"))                                       \
    X(QString, ms_lurl, "main/lurl", Text, QStringLiteral("https://login.taobao.com/member/login.jhtml"))              \
    X(QString, ms_mourl, "main/mourl", Text,                                                                           \
      QStringLiteral("https://try.taobao.com/list.htm?spm=a1z0i.1000799.0.0.B5l0GI&catid=100"                          \
                     "#!/search/?o_cat_id=%speid%&page=%pageid%&tab=0&anchor=true"))                                   \
    X(int, ms_renew, "main/renew", Int, 0)                                                                             \
    X(QString, ms_tmallPrefix, "main/tmallprefix", Text, QStringLiteral("http://detail.tmall.com/item.htm"))           \
    X(QString, ms_taobaoPrefix, "main/taobaoprefix", Text, QStringLiteral("http://item.taobao.com/item.htm"))          \
    /* Seconds any network or web-engine wait may take. */                                                             \
    X(int, ms_timeLimit, "main/timelimit", Ranged(CConfig::kTimeLimitRange), 30)                                       \
    /* "|"-separated texts of the marketplace's slider and click verification pages; empty: no check. */               \
    X(QString, ms_challengeMarks, "main/challengemarks", Text,                                                         \
      QStringLiteral("请按住滑块|拖动到最右边|向右滑动验证|请完成安全验证|点击按钮进行验证"))                          \
    /* "|"-separated texts with which the login page refuses a wrong account or password. */                           \
    X(QString, ms_loginErrorMarks, "main/loginerrormarks", Text,                                                       \
      QStringLiteral("您输入的密码和账户名不匹配|账户名或登录密码不正确|登录密码错误"))                                \
                                                                                                                       \
    /* Today's stored successes at which the random trial stops; 0: no cap. */                                         \
    X(int, ms_zhiDayLimit, "zhi/daylimit", Count, 0)                                                                   \
    /* The random run's limits: seconds a page may take to load, the first and the longest wait before a failed */     \
    /* list page is loaded again, seconds a grid click may take to start a load, login presses allowed in an */        \
    /* hour, and the milliseconds of its pause before each grid click and before going back after a failed page. */    \
    X(int, ms_zhiPageLimit, "zhi/pagelimit", Ranged(CConfig::kTimeLimitRange), 60)                                     \
    X(int, ms_zhiRetryFirst, "zhi/retryfirst", Ranged(CConfig::kTimeLimitRange), 10)                                   \
    X(int, ms_zhiRetryMax, "zhi/retrymax", Ranged(CConfig::kTimeLimitRange), 300)                                      \
    X(int, ms_zhiClickLimit, "zhi/clicklimit", Ranged(CConfig::kTimeLimitRange), 15)                                   \
    X(int, ms_zhiLoginsPerHour, "zhi/loginsperhour", Ranged(CConfig::kLoginsPerHourRange), 3)                          \
    X(int, ms_zhiGridPauseMs, "zhi/gridpausems", Ranged(CConfig::kPauseRange), 2000)                                   \
    X(int, ms_zhiBackPauseMs, "zhi/backpausems", Ranged(CConfig::kPauseRange), 2000)                                   \
    /* Minutes a verification page waits for the user before the run reloads it, and minutes after which the */        \
    /* walk comes back to page 1 of each chosen category, where new trials appear. */                                  \
    X(int, ms_zhiVerifyLimit, "zhi/verifylimit", Ranged(CConfig::kMinutesRange), 30)                                   \
    X(int, ms_zhiFreshMinutes, "zhi/freshminutes", Ranged(CConfig::kMinutesRange), 10)                                 \
    /* Days the dated logs are kept. */                                                                                \
    X(int, ms_logDays, "main/logdays", Ranged(CConfig::kLogDaysRange), 14)                                             \
    /* Desktop notifications when the random run needs the user or its day ends: 0 off. */                             \
    X(int, ms_notify, "main/notify", Int, 1)                                                                           \
                                                                                                                       \
    /* Read after the catalogue refresh of "main/renew", which writes the first of them. */                            \
    X(QStringList, ms_speciesList, "species/typename", IndexedList, QStringList())                                     \
    X(QStringList, ms_deidList, "deid/id", IndexedList, QStringList())
