#include "ConfigSnapshot.h"

#include "core/CConfig.h"

ConfigSnapshot::ConfigSnapshot()
{
    keep(CConfig::ms_showzhi);
    keep(CConfig::ms_showdaili);
    keep(CConfig::ms_qq);
    keep(CConfig::ms_url);
    keep(CConfig::ms_title);
    keep(CConfig::ms_waitwin);
    keep(CConfig::ms_showcursor);
    keep(CConfig::ms_shendiff);
    keep(CConfig::ms_autologin);
    keep(CConfig::ms_lguser);
    keep(CConfig::ms_lgpasswd);
    keep(CConfig::ms_shouurl);
    keep(CConfig::ms_lurl);
    keep(CConfig::ms_mourl);
    keep(CConfig::ms_renew);
    keep(CConfig::ms_tmallPrefix);
    keep(CConfig::ms_taobaoPrefix);
    keep(CConfig::ms_timeLimit);
    keep(CConfig::ms_challengeMarks);
    keep(CConfig::ms_zhiDayLimit);
    keep(CConfig::ms_zhiPageLimit);
    keep(CConfig::ms_zhiRetryFirst);
    keep(CConfig::ms_zhiRetryMax);
    keep(CConfig::ms_zhiClickLimit);
    keep(CConfig::ms_zhiLoginsPerHour);
    keep(CConfig::ms_zhiGridPauseMs);
    keep(CConfig::ms_zhiBackPauseMs);
    keep(CConfig::ms_mailAddress);
    keep(CConfig::ms_mailPasswd);
    keep(CConfig::ms_mailSave);
    keep(CConfig::ms_mailClickNum);
    keep(CConfig::ms_mailClickDate);
    keep(CConfig::ms_mailDomain163);
    keep(CConfig::ms_mailDomainQq);
    keep(CConfig::ms_mailDomain126);
    keep(CConfig::ms_mailSmtp163);
    keep(CConfig::ms_mailSmtpQq);
    keep(CConfig::ms_mailSmtp126);
    keep(CConfig::ms_mailCollect);
    keep(CConfig::ms_mailHelpUrl);
    keep(CConfig::ms_mailHomeUrl);
    keep(CConfig::ms_deskWidth);
    keep(CConfig::ms_deskHeight);
    keep(CConfig::ms_mainDefault_x);
    keep(CConfig::ms_mainDefault_y);
    keep(CConfig::ms_tibtnDefault_x);
    keep(CConfig::ms_tibtnDefault_y);
    keep(CConfig::ms_main_x);
    keep(CConfig::ms_main_y);
    keep(CConfig::ms_tibtn_x);
    keep(CConfig::ms_tibtn_y);
    keep(CConfig::ms_ticlose_x);
    keep(CConfig::ms_ticlose_y);
    keep(CConfig::ms_zhi_x);
    keep(CConfig::ms_zhi_y);
    keep(CConfig::ms_zhi_w);
    keep(CConfig::ms_zhi_h);
    keep(CConfig::ms_zhiScrollY);
    keep(CConfig::ms_speciesList);
    keep(CConfig::ms_deidList);
}

ConfigSnapshot::~ConfigSnapshot()
{
    restore();
}

void ConfigSnapshot::restore() const
{
    for (const std::function<void()> &put : m_restore)
        put();
}
