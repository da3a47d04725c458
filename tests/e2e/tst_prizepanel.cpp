#include "LocalSmtpServer.h"
#include "core/ProgramFolder.h"
#include "core/SavedPasswords.h"
#include "core/Settings.h"
#include "mail/Smtp.h"
#include "platform/fake/FakePlatform.h"
#include "ui/PrizePanel.h"
#include "ui/ToolButton.h"
#include "widget/CommonServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Answers every message box as it appears and keeps its text.
class MessageBoxAnswerer : public QObject
{
public:
    MessageBoxAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->buttons().isEmpty())
                return;
            texts << box->text();
            box->buttons().constFirst()->click();
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// The prize participation panel: its checks, one mail a day over TLS to a local server, the count and the
// stored mailbox settings.
class TestPrizePanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout();
    void refusedInput_data();
    void refusedInput();
    void oneMailPerDay();
    void storedMailboxSettings();
    void passwordSavedEarlierGoesWhenUnticked();
    void unprotectableSaveIsTold();
    void helpLinkOpensBothPages();

private:
    void writeSettings(const QMap<QString, QVariant> &values);
    std::unique_ptr<PrizePanel> openPanel();
    void pressMood(PrizePanel &panel, int which);
    QLineEdit *edit(PrizePanel &panel, bool password);
    QString fileValue(const QString &key);

    QTemporaryDir m_certs;
    std::unique_ptr<QTemporaryDir> m_home;
    FakePlatform m_platform;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<CommonServices> m_common;
    std::unique_ptr<MessageBoxAnswerer> m_boxes;
    int m_mailClients = 0;
};

void TestPrizePanel::initTestCase()
{
    QVERIFY2(LocalSmtpServer::available(), "needs the Debian package python3-aiosmtpd");
    QVERIFY2(LocalSmtpServer::makeCertificate(m_certs.path(), QStringLiteral("server")), "needs openssl");
}

void TestPrizePanel::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    ProgramFolder::setPath(m_home->path());
    writeSettings({});
    m_boxes = std::make_unique<MessageBoxAnswerer>();
    m_common = std::make_unique<CommonServices>(m_platform);
    m_platform.clearCalls();
    m_mailClients = 0;
}

void TestPrizePanel::cleanup()
{
    m_boxes.reset();
    m_common.reset();
    m_settings.reset();
}

// A fresh settings file with these values, read into the settings fields.
void TestPrizePanel::writeSettings(const QMap<QString, QVariant> &values)
{
    const QString path = m_home->filePath(QStringLiteral("cxauto.xdv"));
    QFile::remove(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    {
        QSettings settings(path, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    m_settings = std::make_unique<Settings>(m_home->path(), m_platform);
    m_settings->setDesktopSize(QSize(1440, 900));
    m_settings->load();
}

QString TestPrizePanel::fileValue(const QString &key)
{
    QSettings settings(m_home->filePath(QStringLiteral("cxauto.xdv")), QSettings::IniFormat);
    return settings.value(key).toString();
}

std::unique_ptr<PrizePanel> TestPrizePanel::openPanel()
{
    auto panel = std::make_unique<PrizePanel>(*m_settings, *m_common);
    panel->setSmtpSetup([this](SmtpSettings &settings) {
        ++m_mailClients;
        settings.tlsForLoopback = true;
        settings.caCertificates += QSslCertificate::fromPath(m_certs.filePath(QStringLiteral("server.pem")));
        settings.timeoutMs = 10000;
    });
    panel->show();
    if (!QTest::qWaitForWindowExposed(panel.get()))
        qWarning("panel not exposed");
    return panel;
}

void TestPrizePanel::pressMood(PrizePanel &panel, int which)
{
    const QList<ToolButton *> buttons = panel.findChildren<ToolButton *>();
    QCOMPARE(buttons.size(), 2);
    QTest::mouseClick(buttons.at(which), Qt::LeftButton);
}

QLineEdit *TestPrizePanel::edit(PrizePanel &panel, bool password)
{
    for (QLineEdit *line : panel.findChildren<QLineEdit *>()) {
        if ((line->echoMode() == QLineEdit::Password) == password)
            return line;
    }
    return nullptr;
}

void TestPrizePanel::layout()
{
    writeSettings({{QStringLiteral("mail/clicknum"), 7}});
    auto panel = openPanel();
    QCOMPARE(panel->windowTitle(), QStringLiteral("有奖参与"));
    QCOMPARE(panel->size(), QSize(443, 360));
    const QList<ToolButton *> buttons = panel->findChildren<ToolButton *>();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0)->text(), QStringLiteral("<font color='blue'>Quillfinch今天很给力</font>"));
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("<font color='blue'>Quillfinch今天不给力</font>"));
    QStringList labels;
    for (QLabel *label : panel->findChildren<QLabel *>())
        labels << label->text();
    QVERIFY(labels.contains(QStringLiteral("<font size=8>7</font>")));
    QCOMPARE(panel->findChild<QCheckBox *>()->text(), QStringLiteral("自动保存"));
}

void TestPrizePanel::refusedInput_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    const QString fillIn = QStringLiteral("请先填写好邮件信息！");
    const QString unsupported = QStringLiteral("请检查邮箱设置，支持163，126，qq邮箱，其他暂不支持！");
    QTest::newRow("empty password") << QStringLiteral("me@163.com") << QString() << fillIn;
    QTest::newRow("password of spaces") << QStringLiteral("me@163.com") << QStringLiteral("   ") << fillIn;
    QTest::newRow("blank address") << QStringLiteral("  ") << QStringLiteral("pw") << fillIn;
    QTest::newRow("other provider") << QStringLiteral("me@example.org") << QStringLiteral("pw") << unsupported;
    QTest::newRow("domain without at sign") << QStringLiteral("me.163.com") << QStringLiteral("pw") << unsupported;
}

void TestPrizePanel::refusedInput()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(QString, message);
    writeSettings({{QStringLiteral("mail/save"), 0}, {QStringLiteral("mail/clicknum"), 3}});

    auto panel = openPanel();
    edit(*panel, false)->setText(address);
    edit(*panel, true)->setText(password);
    pressMood(*panel, 0);

    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts.constFirst().contains(message), qPrintable(m_boxes->texts.constFirst()));
    QVERIFY(panel->isVisible());
    QCOMPARE(m_mailClients, 0);
    QCOMPARE(m_settings->mailClickCount(), 3);
    QVERIFY(!m_settings->mailClickDate().isValid());
}

void TestPrizePanel::oneMailPerDay()
{
    const QString outDir = m_home->filePath(QStringLiteral("received"));
    QVERIFY(QDir().mkpath(outDir));
    LocalSmtpServer server(outDir, "Me@163.COM", QByteArray::fromHex("c3dcc2eb"),
                           m_certs.filePath(QStringLiteral("server.pem")),
                           m_certs.filePath(QStringLiteral("server.key")));
    QVERIFY(!server.port().isEmpty());
    const QDate yesterday = QDate::currentDate().addDays(-1);
    writeSettings({{QStringLiteral("mail/clicknum"), 4},
                   {QStringLiteral("mail/clickdate"), yesterday},
                   {QStringLiteral("mail/save"), 0},
                   {QStringLiteral("show/qq"), QStringLiteral("12345").toUtf8().toBase64()},
                   {QStringLiteral("mail/smtp163"), QString(QStringLiteral("127.0.0.1:") + server.port())},
                   {QStringLiteral("mail/collect"), QStringLiteral("<collect@example.org>")}});

    // Capitals and surrounding spaces: accepted, and the mail goes out without the spaces.
    auto panel = openPanel();
    edit(*panel, false)->setText(QStringLiteral(" Me@163.COM "));
    edit(*panel, true)->setText(QStringLiteral("密码"));
    pressMood(*panel, 0);

    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY(m_boxes->texts.constFirst().contains(QStringLiteral("感谢您的参与！请注意每个月月末的邮件。")));
    QVERIFY(!panel->isVisible());
    QCOMPARE(m_mailClients, 1);
    QCOMPARE(m_settings->mailClickCount(), 5);
    QCOMPARE(m_settings->mailClickDate(), QDate::currentDate());
    QVERIFY(panel->findChildren<QLabel *>().size() > 0);
    bool countShown = false;
    for (QLabel *label : panel->findChildren<QLabel *>())
        countShown = countShown || label->text() == QStringLiteral("<font size=8>5</font>");
    QVERIFY(countShown);

    // The stored count and date survive a fresh read of the file.
    Settings nextStart(m_home->path(), m_platform);
    nextStart.load();
    QCOMPARE(nextStart.mailClickCount(), 5);
    QCOMPARE(nextStart.mailClickDate(), QDate::currentDate());

    const QString mailFile = outDir + QStringLiteral("/1.eml");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mailFile), 30000);
    QFile sidecar(outDir + QStringLiteral("/1.json"));
    QVERIFY(sidecar.open(QIODevice::ReadOnly));
    const QJsonObject envelope = QJsonDocument::fromJson(sidecar.readAll()).object();
    QVERIFY(envelope.value(QStringLiteral("tls")).toBool());
    QCOMPARE(envelope.value(QStringLiteral("mail_from")).toString(), QStringLiteral("Me@163.COM"));
    QCOMPARE(envelope.value(QStringLiteral("rcpt_tos")).toVariant().toStringList(),
             QStringList{QStringLiteral("collect@example.org")});
    QFile mail(mailFile);
    QVERIFY(mail.open(QIODevice::ReadOnly));
    const QByteArray content = mail.readAll();
    const QByteArray text = "kefuQQ:12345" + QByteArray::fromHex("b5e3bbf7b4cecafd") + ":5";
    QVERIFY2(content.contains(QByteArray("\r\nSubject: " + text + "\r\n")), content.constData());
    QVERIFY(content.contains(QByteArray("\r\n\r\n" + text + "\r\n")));
    QVERIFY(content.startsWith("To: <collect@example.org>\r\nFrom: <Me@163.COM>\r\n"));
    QTRY_VERIFY(QFile::exists(m_home->filePath(QStringLiteral("MailLog.txt"))));

    // The second press of the day sends nothing and closes the panel.
    m_boxes->texts.clear();
    auto again = openPanel();
    edit(*again, false)->setText(QStringLiteral("Me@163.COM"));
    edit(*again, true)->setText(QStringLiteral("密码"));
    pressMood(*again, 1);
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY(m_boxes->texts.constFirst().contains(QStringLiteral("今天已经提交过了！感谢您的参与！")));
    QVERIFY(!again->isVisible());
    QCOMPARE(m_mailClients, 1);
    QCOMPARE(m_settings->mailClickCount(), 5);
    QCOMPARE(fileValue(QStringLiteral("mail/clicknum")), QStringLiteral("5"));
}

void TestPrizePanel::storedMailboxSettings()
{
    writeSettings({{QStringLiteral("mail/save"), 0}});

    // Unchecked box: the fields start empty, and closing stores the address typed but never the password.
    auto first = openPanel();
    QVERIFY(edit(*first, false)->text().isEmpty());
    QVERIFY(edit(*first, true)->text().isEmpty());
    QVERIFY(!first->findChild<QCheckBox *>()->isChecked());
    edit(*first, false)->setText(QStringLiteral("me@126.com "));
    edit(*first, true)->setText(QStringLiteral("secret"));
    first->close();
    QCOMPARE(QByteArray::fromBase64(fileValue(QStringLiteral("mail/address")).toLatin1()), QByteArray("me@126.com "));
    QCOMPARE(fileValue(QStringLiteral("mail/passwd")), QString());
    QCOMPARE(m_settings->mailAddress(), QStringLiteral("me@126.com"));
    QCOMPARE(m_settings->mailPassword(), QString());

    // Still unchecked: the next panel opens empty. Checking the box is stored at once; Escape closes it too.
    auto second = openPanel();
    QVERIFY(edit(*second, false)->text().isEmpty());
    second->findChild<QCheckBox *>()->setChecked(true);
    QCOMPARE(m_settings->mailSave(), 1);
    QCOMPARE(fileValue(QStringLiteral("mail/save")), QStringLiteral("1"));
    edit(*second, false)->setText(QStringLiteral("you@qq.com"));
    edit(*second, true)->setText(QStringLiteral("other"));
    QTest::keyClick(second.get(), Qt::Key_Escape);
    QVERIFY(!second->isVisible());
    QVERIFY(!fileValue(QStringLiteral("mail/passwd")).isEmpty());
    QVERIFY(!fileValue(QStringLiteral("mail/passwd")).contains(QStringLiteral("other")));
    QCOMPARE(m_settings->passwords().read(QStringLiteral("mail/passwd")), QStringLiteral("other"));

    auto third = openPanel();
    QCOMPARE(edit(*third, false)->text(), QStringLiteral("you@qq.com"));
    QCOMPARE(edit(*third, true)->text(), QStringLiteral("other"));
    QVERIFY(third->findChild<QCheckBox *>()->isChecked());

    // Unticking takes the saved password out at once, from the file and from memory.
    third->findChild<QCheckBox *>()->setChecked(false);
    QCOMPARE(fileValue(QStringLiteral("mail/save")), QStringLiteral("0"));
    QCOMPARE(fileValue(QStringLiteral("mail/passwd")), QString());
    QCOMPARE(m_settings->mailPassword(), QString());
    third->close();
    QCOMPARE(fileValue(QStringLiteral("mail/passwd")), QString());

    // Ticked again in a later panel, it brings no old password back.
    auto fourth = openPanel();
    fourth->findChild<QCheckBox *>()->setChecked(true);
    fourth->close();
    auto fifth = openPanel();
    QVERIFY(fifth->findChild<QCheckBox *>()->isChecked());
    QCOMPARE(edit(*fifth, true)->text(), QString());
    QCOMPARE(m_boxes->texts, QStringList());
}

// A password that an earlier run stored with the box unticked is taken out when the panel closes unticked.
void TestPrizePanel::passwordSavedEarlierGoesWhenUnticked()
{
    const QString old = QString::fromLatin1(m_platform.protectSecret("old").value_or(QByteArray()).toBase64());
    writeSettings({{QStringLiteral("mail/save"), 0}, {QStringLiteral("mail/passwd"), old}});
    QCOMPARE(m_settings->mailPassword(), QStringLiteral("old"));
    auto panel = openPanel();
    QVERIFY(edit(*panel, true)->text().isEmpty());
    panel->close();
    QCOMPARE(fileValue(QStringLiteral("mail/passwd")), QString());
    QCOMPARE(m_settings->mailPassword(), QString());
    QCOMPARE(m_boxes->texts, QStringList());
}

void TestPrizePanel::unprotectableSaveIsTold()
{
    const QString old = QString::fromLatin1(m_platform.protectSecret("old").value_or(QByteArray()).toBase64());
    writeSettings({{QStringLiteral("mail/passwd"), old}});
    auto panel = openPanel();
    edit(*panel, true)->setText(QStringLiteral("new"));
    m_platform.protectionAvailable = false;
    panel->close();
    m_platform.protectionAvailable = true;

    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts.constFirst().contains(QStringLiteral("无法加密保存")),
             qPrintable(m_boxes->texts.constFirst()));
    QCOMPARE(fileValue(QStringLiteral("mail/passwd")), old);
    QCOMPARE(m_settings->mailPassword(), QStringLiteral("new"));
}

void TestPrizePanel::helpLinkOpensBothPages()
{
    writeSettings({{QStringLiteral("mail/helpurl"), QStringLiteral("http://127.0.0.1:1/nd.jsp?id=14&_np=2_316")},
                   {QStringLiteral("mail/homeurl"), QStringLiteral("http://127.0.0.1:1/")}});
    auto panel = openPanel();
    QPushButton *help = nullptr;
    for (QPushButton *button : panel->findChildren<QPushButton *>())
        help = button->text() == QStringLiteral("开启smtp方法") ? button : help;
    QVERIFY(help);
    help->click();
    QCOMPARE(m_platform.calls(), (QStringList{QStringLiteral("open http://127.0.0.1:1/nd.jsp?id=14&_np=2_316"),
                                              QStringLiteral("open http://127.0.0.1:1/")}));
}

QTEST_MAIN(TestPrizePanel)
#include "tst_prizepanel.moc"
