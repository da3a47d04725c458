#include "ui/PrizePanel.h"

#include "core/ProgramFolder.h"
#include "core/Settings.h"
#include "mail/Smtp.h"
#include "ui/ToolButton.h"
#include "widget/CommonServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalMapper>
#include <QUrl>
#include <QVBoxLayout>

namespace {

void notice(QWidget *parent, const QString &text)
{
    CommonServices::messageBox(QStringLiteral("提示"), text, parent);
}

bool hasDomain(const QString &address, const QString &domain)
{
    return !domain.isEmpty() && address.endsWith(QLatin1Char('@') + domain, Qt::CaseInsensitive);
}

// The "host:port" setting of the provider the address belongs to; empty for any other provider.
QString serverFor(const Settings &settings, const QString &address)
{
    if (hasDomain(address, settings.mailDomain163()))
        return settings.mailSmtp163();
    if (hasDomain(address, settings.mailDomainQq()))
        return settings.mailSmtpQq();
    if (hasDomain(address, settings.mailDomain126()))
        return settings.mailSmtp126();
    return QString();
}

const char *const DefaultPort = "465";

} // namespace

PrizePanel::PrizePanel(Settings &settings, CommonServices &common, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_common(common)
{
    setFixedSize(443, 360);
    setWindowTitle(QStringLiteral("有奖参与"));
    setWindowIcon(QIcon(QStringLiteral(":/image/title/jiang.png")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    CommonServices::setBackgroundColor(this, 255, 255, 255);

    auto *mapper = new QSignalMapper(this);
    auto *laugh = new ToolButton(QStringLiteral(":/image/sysButton/Laugh.png"), this, 155);
    laugh->setText(QStringLiteral("<font color='blue'>Quillfinch今天很给力</font>"));
    auto *sad = new ToolButton(QStringLiteral(":/image/sysButton/Sad.png"), this, 155);
    sad->setText(QStringLiteral("<font color='blue'>Quillfinch今天不给力</font>"));
    connect(laugh, &ToolButton::myToolClicked, mapper, qOverload<>(&QSignalMapper::map));
    connect(sad, &ToolButton::myToolClicked, mapper, qOverload<>(&QSignalMapper::map));
    mapper->setMapping(laugh, QStringLiteral("0"));
    mapper->setMapping(sad, QStringLiteral("1"));
    connect(mapper, &QSignalMapper::mappedString, this, &PrizePanel::slotTurnPage);

    m_countLabel = new QLabel(QStringLiteral("<font size=8>%1</font>").arg(settings.mailClickCount()), this);
    m_countLabel->setAlignment(Qt::AlignCenter);
    auto *moodRow = new QHBoxLayout;
    moodRow->addWidget(laugh);
    moodRow->addWidget(m_countLabel);
    moodRow->addWidget(sad);

    const QStringList explanation{
        QStringLiteral("说明:"),
        QStringLiteral("1:为感谢很多忠实客户对我们一如既往的支持，我们特别新建此版块。"),
        QStringLiteral("2:每天点击试用后的心情图标，会向我们发送一封邮件，每个月月底"),
        QStringLiteral("如有中奖我们会将中奖的消息通过邮件的形式通知给你。"),
        QStringLiteral("5:如有安全软件阻止发送，请点允许即可。"),
        QStringLiteral("6:每天点一下，给你送惊喜！"),
        QString(),
        QStringLiteral("设置发送的邮箱地址(支持163，126，qq邮箱，其他暂不支持):"),
    };
    auto *explanationLabel = new QLabel(explanation.join(QStringLiteral("\r\n")), this);

    auto *smtpRow = new QHBoxLayout;
    smtpRow->addWidget(new QLabel(QStringLiteral("如设置成qq邮箱，请将smtp服务开启，否则我们无法收到"), this));
    auto *smtpHelp = new QPushButton(QStringLiteral("开启smtp方法"), this);
    connect(smtpHelp, &QPushButton::clicked, this, &PrizePanel::slotMailUse);
    smtpRow->addWidget(smtpHelp);

    m_addressEdit = new QLineEdit(this);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_saveBox = new QCheckBox(QStringLiteral("自动保存"), this);
    auto *mailRow = new QHBoxLayout;
    mailRow->addWidget(new QLabel(QStringLiteral("邮箱地址:"), this));
    mailRow->addWidget(m_addressEdit);
    mailRow->addWidget(new QLabel(QStringLiteral("密码:"), this));
    mailRow->addWidget(m_passwordEdit);
    mailRow->addWidget(m_saveBox);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(moodRow);
    layout->addWidget(explanationLabel);
    layout->addLayout(smtpRow);
    layout->addLayout(mailRow);

    m_saveBox->setFocus();
    if (settings.mailSave() == 1) {
        m_addressEdit->setText(settings.mailAddress());
        m_passwordEdit->setText(settings.mailPassword());
        m_saveBox->setChecked(true);
    }
    // Connected after pre-filling, so opening the panel writes nothing.
    connect(m_saveBox, &QCheckBox::stateChanged, this, &PrizePanel::slotSaveMailCheck);
}

void PrizePanel::slotSaveMailCheck(int state)
{
    m_settings.set<Settings::Field::mailSave>(state == Qt::Checked ? 1 : 0);
    // Not saved any more means not kept either: the next ticked box would bring the old password back.
    if (m_settings.mailSave() == 0)
        forgetSavedPassword();
}

void PrizePanel::forgetSavedPassword()
{
    if (!m_settings.set<Settings::Field::mailPassword>(QString()))
        notice(this, QStringLiteral("<font color='red' size=4><B>保存的邮箱密码无法从配置文件中删除"
                                    "（配置文件不可写）。</B><BR></font>"));
}

void PrizePanel::slotTurnPage(const QString &which)
{
    const QString address = m_addressEdit->text().trimmed();
    const QString password = m_passwordEdit->text().trimmed();
    if (address.isEmpty() || password.isEmpty()) {
        notice(this, QStringLiteral("<font color='red' size=5><B>请先填写好邮件信息！</B><BR></font>"));
        return;
    }
    const QString server = serverFor(m_settings, address);
    if (server.isEmpty()) {
        notice(this,
               QStringLiteral(
                   "<font color='red' size=5><B>请检查邮箱设置，支持163，126，qq邮箱，其他暂不支持！</B><BR></font>"));
        return;
    }
    const QDate today = QDate::currentDate();
    if (today == m_settings.mailClickDate()) {
        notice(this, QStringLiteral("<font color='red' size=5><B>今天已经提交过了！感谢您的参与！</B><BR></font>"));
        close();
        return;
    }

    m_settings.set<Settings::Field::mailClickCount>(m_settings.mailClickCount() + 1);
    m_settings.set<Settings::Field::mailClickDate>(today);
    m_countLabel->setText(QStringLiteral("<font size=8>%1</font>").arg(m_settings.mailClickCount()));

    m_address = address;
    m_password = password;
    const int colon = server.lastIndexOf(QLatin1Char(':'));
    m_host = colon > 0 ? server.left(colon) : server;
    m_port = colon > 0 ? server.mid(colon + 1) : QString::fromLatin1(DefaultPort);
    if (m_host.startsWith(QLatin1Char('[')) && m_host.endsWith(QLatin1Char(']')))
        m_host = m_host.mid(1, m_host.size() - 2);
    sendMail();

    notice(this, QStringLiteral("<font color='red' size=5><B>感谢您的参与！请注意每个月月末的邮件。</B><BR></font>"));
    close();
}

void PrizePanel::sendMail()
{
    m_sender = QLatin1Char('<') + m_address + QLatin1Char('>');
    m_recipients = QStringList{m_settings.mailCollector()};
    const QString text = QStringLiteral("kefuQQ:") + m_settings.serviceContact() + QStringLiteral("点击次数:") +
                         QString::number(m_settings.mailClickCount());

    SmtpSettings settings;
    settings.host = m_host;
    settings.port = m_port.trimmed().toInt(nullptr, 10);
    settings.user = m_address;
    settings.password = m_password;
    settings.sender = m_sender;
    settings.logFolder = ProgramFolder::dataFolder();
    if (m_smtpSetup)
        m_smtpSetup(settings);
    // Nobody waits for the mail; the client removes itself once it is done either way.
    auto *smtp = new Smtp(settings);
    connect(smtp, &Smtp::finished, smtp, &QObject::deleteLater);
    smtp->send(m_recipients, text, text);

    qDebug().noquote() << QStringLiteral("m_smtpserver:%1\nm_serverPort:%2\nm_username:%3\nm_from:%4\nsubject:%5\n"
                                         "content:%6\nm_tolist:%7")
                              .arg(m_host, m_port, m_address, m_sender, text, text,
                                   m_recipients.join(QLatin1Char(',')));
    qDebug() << "sendmail finish";
}

void PrizePanel::slotMailUse()
{
    m_common.openAddress(QUrl(m_settings.mailHelpAddress()));
    m_common.openAddress(QUrl(m_settings.mailHomeAddress()));
}

void PrizePanel::reject()
{
    if (m_inCloseEvent)
        QDialog::reject();
    else
        close();
}

void PrizePanel::closeEvent(QCloseEvent *event)
{
    m_inCloseEvent = true;
    m_settings.setAsTyped<Settings::Field::mailAddress>(m_addressEdit->text());
    // The password is kept only while the save box is ticked.
    if (m_saveBox->isChecked()) {
        if (!m_settings.setAsTyped<Settings::Field::mailPassword>(m_passwordEdit->text()))
            notice(this, QStringLiteral("<font color='red' size=4><B>邮箱密码无法加密保存，配置文件中的密码没有更新"
                                        "（或者配置文件不可写）。"
                                        "</B><BR></font>"));
    } else if (!m_settings.mailPassword().isEmpty()) {
        // One an earlier run saved whatever the box said.
        forgetSavedPassword();
    }
    QDialog::closeEvent(event);
    m_inCloseEvent = false;
}
