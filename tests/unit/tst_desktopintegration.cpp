#include "ProgramFolderFixture.h"

#include "core/ProgramFolder.h"
#include "core/Settings.h"
#include "persistence/ResultDatabase.h"
#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/XdgAutostart.h"
#include "ui/TrayIcon.h"
#include "ui/UserNotifier.h"
#include "widget/CommonServices.h"
#include "widget/SettingsDialog.h"
#include "widget/StartAtLogin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Reads an Exec value back as a launcher does (the desktop entry format): the string escapes first, then the
// quoting and "%%"; nullopt for a value a launcher must refuse.
std::optional<QStringList> readExec(const QString &value)
{
    QString line;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\')) {
            line += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            line += c;
        else if (c == QLatin1Char('s'))
            line += QLatin1Char(' ');
        else
            return std::nullopt;
    }
    const QString reserved = QStringLiteral("\t\n'\\><~|&;$*?#()`");
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool started = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('%')) {
            if (i + 1 == line.size() || line[i + 1] != QLatin1Char('%'))
                return std::nullopt; // a field code
            current += c;
            ++i;
            started = true;
        } else if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < line.size() && QStringLiteral("\"`$\\").contains(line[i + 1]))
                current += line[++i];
            else if (c == QLatin1Char('"'))
                inQuotes = false;
            else
                current += c;
        } else if (c == QLatin1Char(' ')) {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            started = true;
        } else if (reserved.contains(c)) {
            return std::nullopt;
        } else {
            current += c;
            started = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (started)
        arguments << current;
    return arguments;
}

QFileDevice::Permissions modeBits(const QString &path)
{
    return QFileInfo(path).permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

} // namespace

// The desktop's side of a program left running: the notifications of the run's events, the tray icon's words and
// menu, the start-at-login entry and the settings rows for both.
class TestDesktopIntegration : public QObject
{
    Q_OBJECT

private:
    ProgramFolderFixture m_folder;
    FakePlatform &m_platform = m_folder.platform();
    qint64 m_now = 0;

    void writeSettings(const QByteArray &text) { QVERIFY(m_folder.writeSettings(text)); }

    QVariant stored(const QString &key) const
    {
        return QSettings(m_folder.homeFile(QStringLiteral("cxauto.xdv")), QSettings::IniFormat).value(key);
    }

    std::unique_ptr<UserNotifier> notifier()
    {
        auto notifier = std::make_unique<UserNotifier>(m_platform, m_folder.settings());
        notifier->setClock([this] { return m_now; });
        return notifier;
    }

    static QCheckBox *box(SettingsDialog &dialog, const char *name)
    {
        auto *found = dialog.findChild<QCheckBox *>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }

    static void pressOk(SettingsDialog &dialog)
    {
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_folder.start("[show]\nshowzhi=1\n", &error), qPrintable(error));
    }

    void init()
    {
        m_folder.keepSettings();
        m_platform.notifications.clear();
        m_platform.notifyResult = true;
        m_platform.loginEntries.clear();
        m_platform.loginEntryResult = true;
        m_now = 0;
    }
    void cleanup() { m_folder.restoreSettings(); }

    // ---- notifications ----

    void notificationNamesTheProgramInPlainChinese_data()
    {
        QTest::addColumn<RunNotice>("notice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("verification, font mark-up")
            << RunNotice::Verification << QStringLiteral("<font color=red size=5><B>淘宝要求安全验证</B></font>")
            << QStringLiteral("Quillfinch：需要您完成页面验证") << QStringLiteral("淘宝要求安全验证");
        QTest::newRow("no password, character references")
            << RunNotice::NoPassword << QStringLiteral("<font size=5>密码为空 &amp; 无法登录 &lt;请输入&gt;</font>")
            << QStringLiteral("Quillfinch：需要您登录淘宝") << QStringLiteral("密码为空 & 无法登录 <请输入>");
        QTest::newRow("daily cap, plain text")
            << RunNotice::DailyCap << QStringLiteral("今天已申请 20 个")
            << QStringLiteral("Quillfinch：今日申请已达上限") << QStringLiteral("今天已申请 20 个");
        QTest::newRow("run ended without words")
            << RunNotice::RunEnded << QString() << QStringLiteral("Quillfinch：自动试用已结束")
            << QStringLiteral("Quillfinch：自动试用已结束");
    }
    void notificationNamesTheProgramInPlainChinese()
    {
        QFETCH(RunNotice, notice);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QVERIFY(notifier()->notice(notice, text));
        QCOMPARE(m_platform.notifications.size(), 1);
        QCOMPARE(m_platform.notifications[0].title, title);
        QCOMPARE(m_platform.notifications[0].text, body);
    }

    void sameKindOnceInTenMinutes()
    {
        auto told = notifier();
        const qint64 tenMinutes = UserNotifier::kRepeatMs;
        QVERIFY(told->notice(RunNotice::Verification, QStringLiteral("a")));
        m_now = tenMinutes - 1;
        QVERIFY(!told->notice(RunNotice::Verification, QStringLiteral("b")));
        // Another kind is told meanwhile.
        QVERIFY(told->notice(RunNotice::NetworkDown, QStringLiteral("c")));
        m_now = tenMinutes;
        QVERIFY(told->notice(RunNotice::Verification, QStringLiteral("d")));
        QStringList bodies;
        for (const FakePlatform::Notification &n : std::as_const(m_platform.notifications))
            bodies << n.text;
        QCOMPARE(bodies, (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
    }

    void settingTurnsNotificationsOff()
    {
        auto told = notifier();
        m_folder.settings().set<Settings::Field::notify>(0);
        QVERIFY(!told->notice(RunNotice::Verification, QStringLiteral("off")));
        QVERIFY(m_platform.notifications.isEmpty());
        // What was not told does not hold the next one back.
        m_folder.settings().set<Settings::Field::notify>(1);
        QVERIFY(told->notice(RunNotice::Verification, QStringLiteral("on")));
        QCOMPARE(m_platform.notifications.size(), 1);
    }

    void undeliveredWithoutTrayIsNotShown()
    {
        m_platform.notifyResult = false;
        auto told = notifier();
        TrayIcon tray(m_folder.settings()); // offscreen: no tray to show a message in
        told->setTrayIcon(&tray);
        QVERIFY(!told->notice(RunNotice::LoginLimit, QStringLiteral("x")));
        QCOMPARE(m_platform.notifications.size(), 1); // the desktop was asked
    }

    // ---- tray icon ----

    void toolTipGivesStateAndCount_data()
    {
        QTest::addColumn<RandomRun::State>("state");
        QTest::addColumn<QDateTime>("waitingUntil");
        QTest::addColumn<QList<RunNotice>>("notices");
        QTest::addColumn<int>("cap");
        QTest::addColumn<QString>("expected");
        const QDateTime midnight(QDate(2030, 1, 2), QTime(0, 0));
        QTest::newRow("idle") << RandomRun::State::Idle << QDateTime() << QList<RunNotice>{} << 0
                              << QStringLiteral("Quillfinch：已停止\n今日成功 3");
        QTest::newRow("walking, capped") << RandomRun::State::WalkingList << QDateTime() << QList<RunNotice>{} << 20
                                         << QStringLiteral("Quillfinch：运行中\n今日成功 3/20");
        QTest::newRow("waiting for midnight")
            << RandomRun::State::WaitingToRetry << midnight << QList<RunNotice>{RunNotice::DailyCap} << 3
            << QStringLiteral("Quillfinch：等待至 00:00\n今日成功 3/3");
        QTest::newRow("verification") << RandomRun::State::PausedForVerification << QDateTime() << QList<RunNotice>{}
                                      << 0 << QStringLiteral("Quillfinch：需要您处理\n今日成功 3");
        QTest::newRow("login by hand") << RandomRun::State::LoggingIn << QDateTime()
                                       << QList<RunNotice>{RunNotice::NoPassword} << 0
                                       << QStringLiteral("Quillfinch：需要您处理\n今日成功 3");
        QTest::newRow("network down is no call for a person")
            << RandomRun::State::WaitingToRetry << QDateTime() << QList<RunNotice>{RunNotice::NetworkDown} << 0
            << QStringLiteral("Quillfinch：运行中\n今日成功 3");
        QTest::newRow("ended after a login wait")
            << RandomRun::State::Ended << QDateTime() << QList<RunNotice>{RunNotice::LoginLimit} << 0
            << QStringLiteral("Quillfinch：已停止\n今日成功 3");
    }
    void toolTipGivesStateAndCount()
    {
        QFETCH(RandomRun::State, state);
        QFETCH(QDateTime, waitingUntil);
        QFETCH(QList<RunNotice>, notices);
        QFETCH(int, cap);
        QFETCH(QString, expected);
        while (ResultDatabase::dailySuccess().value_or(-1) < 3)
            QVERIFY(ResultDatabase::updateDailySuccess());
        QCOMPARE(ResultDatabase::dailySuccess(), std::optional<int>(3));
        m_folder.settings().set<Settings::Field::randomDayLimit>(cap);
        TrayIcon tray(m_folder.settings());
        RandomRun::State current = RandomRun::State::LoggingIn;
        tray.setRun([&current] { return current; }, [&] { return waitingUntil; });
        for (const RunNotice notice : notices)
            tray.noteUserNeeded(notice);
        current = state;
        tray.runStateChanged(state);
        QCOMPARE(tray.toolTipText(), expected);
    }

    void menuAsksForWhatApplies()
    {
        TrayIcon tray(m_folder.settings());
        QVERIFY(!tray.runAction()->isVisible()); // no random tab, no run to offer
        RandomRun::State state = RandomRun::State::Idle;
        tray.setRun([&state] { return state; }, [] { return QDateTime(); });
        QSignalSpy start(&tray, &TrayIcon::startRunRequested);
        QSignalSpy stop(&tray, &TrayIcon::stopRunRequested);
        QSignalSpy show(&tray, &TrayIcon::showWindowRequested);
        QSignalSpy quit(&tray, &TrayIcon::quitRequested);
        QVERIFY(tray.runAction()->isVisible());
        QCOMPARE(tray.runAction()->text(), QStringLiteral("开始自动试用"));
        tray.runAction()->trigger();
        QCOMPARE(start.size(), 1);
        state = RandomRun::State::Applying;
        tray.runStateChanged(state);
        QCOMPARE(tray.runAction()->text(), QStringLiteral("停止自动试用"));
        tray.runAction()->trigger();
        QCOMPARE(stop.size(), 1);
        QCOMPARE(start.size(), 1);
        QCOMPARE(tray.showAction()->text(), QStringLiteral("显示窗口"));
        tray.showAction()->trigger();
        QCOMPARE(tray.quitAction()->text(), QStringLiteral("退出"));
        tray.quitAction()->trigger();
        QCOMPARE(show.size(), 1);
        QCOMPARE(quit.size(), 1);
    }

    // ---- start at login ----

    void commandNamesThisProgram_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("onPath");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<bool>("withHome");
        QTest::newRow("portable in its own folder") << "own" << false << false << false;
        QTest::newRow("portable by --home") << "home" << false << false << true;
        QTest::newRow("installed, on the PATH") << "installed" << true << true << false;
        QTest::newRow("installed elsewhere") << "installed" << false << false << false;
    }
    void commandNamesThisProgram()
    {
        QFETCH(QString, layout);
        QFETCH(bool, onPath);
        QFETCH(bool, byName);
        QFETCH(bool, withHome);
        const QByteArray path = qgetenv("PATH");
        auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            ProgramFolder::setPath(m_folder.home());
        });
        qputenv("PATH", onPath ? QCoreApplication::applicationDirPath().toLocal8Bit() : QByteArray("/nonexistent"));
        if (layout == QLatin1String("own"))
            ProgramFolder::setPath(QCoreApplication::applicationDirPath());
        else if (layout == QLatin1String("home"))
            ProgramFolder::setPath(m_folder.home());
        else
            ProgramFolder::setInstalled(m_folder.home(), m_folder.appData(), m_folder.home());

        const Platform::LoginCommand command = StartAtLogin::command();
        QCOMPARE(command.id, QStringLiteral("com.quillfinch.Quillfinch"));
        const QString executable = QCoreApplication::applicationFilePath();
        QCOMPARE(command.program, byName ? QFileInfo(executable).fileName() : executable);
        QStringList arguments{QStringLiteral("--start-random")};
        if (withHome)
            arguments << QStringLiteral("--home") << m_folder.home();
        QCOMPARE(command.arguments, arguments);
    }

    void execValueReadsBackAsGiven_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/q/quillfinch" << QStringList{"--start-random"}
                               << "/opt/q/quillfinch --start-random";
        QTest::newRow("spaces") << "/home/a b/quillfinch" << QStringList{"--start-random", "--home", "/home/a b/p"}
                                << "\"/home/a b/quillfinch\" --start-random --home \"/home/a b/p\"";
        QTest::newRow("shell characters") << "/p/q$x`y\"z\\w" << QStringList{"--home", "/p/it's;(here)"}
                                          << "\"/p/q\\\\$x\\\\`y\\\\\"z\\\\\\\\w\" --home \"/p/it's;(here)\"";
        QTest::newRow("percent sign") << "/p/100%/q" << QStringList{"--home", "/p/50 %"}
                                      << "/p/100%%/q --home \"/p/50 %%\"";
        QTest::newRow("empty argument") << "q" << QStringList{""} << "q \"\"";
        QTest::newRow("equals and unicode")
            << "/home/用户/q" << QStringList{"--home", "/a=b/试用"} << "/home/用户/q --home /a=b/试用";
    }
    void execValueReadsBackAsGiven()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, exec);
        const QString value = xdgautostart::execValue(program, arguments);
        QCOMPARE(value, exec);
        QCOMPARE(readExec(value), std::optional<QStringList>(QStringList{program} + arguments));
    }

    void controlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("newline in the program") << "/p/a\nb" << QStringList{};
        QTest::newRow("tab in an argument") << "/p/q" << QStringList{"--home", "/a\tb"};
        QTest::newRow("no program") << "" << QStringList{"--start-random"};
    }
    void controlCharactersAreRefused()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QVERIFY(xdgautostart::execValue(program, arguments).isEmpty());
        QVERIFY(!xdgautostart::write({QStringLiteral("com.quillfinch.Test"), QStringLiteral("Q"), program, arguments}));
    }

    void autostartEntryIsWrittenValidAndRemoved()
    {
        QTemporaryDir scratch;
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configHome); });
        // Neither the config folder nor its autostart folder exists yet.
        const QString config = scratch.filePath(QStringLiteral("config"));
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        const QString id = QStringLiteral("com.quillfinch.Quillfinch");
        const QString path = config + QStringLiteral("/autostart/") + id + QStringLiteral(".desktop");
        QCOMPARE(xdgautostart::entryPath(id), path);

        X11Platform platform;
        QVERIFY(!platform.startsAtLogin(id));
        const Platform::LoginCommand command{
            id,
            QStringLiteral("Quillfinch"),
            scratch.filePath(QStringLiteral("a b/quill$finch")),
            {QStringLiteral("--start-random"), QStringLiteral("--home"), QStringLiteral("/tmp/50% \"x\"")}};
        QVERIFY(platform.setStartAtLogin(true, command));
        QVERIFY(platform.startsAtLogin(id));
        QCOMPARE(modeBits(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(modeBits(config + QStringLiteral("/autostart")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QSettings entry(path, QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        QCOMPARE(entry.value(QStringLiteral("Name")).toString(), QStringLiteral("Quillfinch"));
        QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), id);
        QCOMPARE(entry.value(QStringLiteral("X-GNOME-Autostart-enabled")).toString(), QStringLiteral("true"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString exec;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith("Exec="))
                exec = QString::fromUtf8(line.mid(5));
        QCOMPARE(readExec(exec), std::optional<QStringList>(QStringList{command.program} + command.arguments));

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate (desktop-file-utils) is missing");
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {path});
        QVERIFY(validate.waitForFinished(30000));
        const QByteArray said = validate.readAll();
        QVERIFY2(validate.exitCode() == 0 && !said.contains("error"), said.constData());

        // Written again over the old one: still the user's alone.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QVERIFY(platform.setStartAtLogin(true, command));
        QCOMPARE(modeBits(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        QVERIFY(platform.setStartAtLogin(false, command));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!platform.startsAtLogin(id));
        QVERIFY(platform.setStartAtLogin(false, command)); // nothing to remove is no failure
    }

    void switchedOffEntryIsOff_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("enabled");
        const QByteArray head = "[Desktop Entry]\nType=Application\nName=Q\nExec=q\n";
        QTest::newRow("plain") << head << true;
        QTest::newRow("hidden") << head + "Hidden=true\n" << false;
        QTest::newRow("gnome switch off") << head + "X-GNOME-Autostart-enabled=false\n" << false;
        QTest::newRow("switch in another group") << head + "[Desktop Action x]\nHidden=true\n" << true;
        QTest::newRow("no entry group") << QByteArray("Exec=q\n") << false;
    }
    void switchedOffEntryIsOff()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, enabled);
        QTemporaryDir scratch;
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configHome); });
        qputenv("XDG_CONFIG_HOME", scratch.path().toLocal8Bit());
        QVERIFY(QDir().mkpath(scratch.filePath(QStringLiteral("autostart"))));
        QFile file(xdgautostart::entryPath(QStringLiteral("q")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        QCOMPARE(xdgautostart::isEnabled(QStringLiteral("q")), enabled);
    }

    void idOutsideTheFolderIsRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("parent") << "../evil";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("hidden") << ".q";
        QTest::newRow("empty") << "";
    }
    void idOutsideTheFolderIsRefused()
    {
        QFETCH(QString, id);
        QVERIFY(xdgautostart::entryPath(id).isEmpty());
        QVERIFY(!xdgautostart::write({id, QStringLiteral("Q"), QStringLiteral("/p/q"), {}}));
        QVERIFY(!xdgautostart::remove(id));
    }

    // ---- settings dialog ----

    void settingsRowsShowWhatIsThere_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<bool>("startEnabled");
        QTest::newRow("defaults") << QByteArray("[show]\nshowzhi=1\n") << false << true << true;
        QTest::newRow("notify off, entry there")
            << QByteArray("[show]\nshowzhi=1\n[main]\nnotify=0\n") << true << false << true;
        // Without the random tab there is nothing to start, but an entry can still be removed.
        QTest::newRow("no random tab") << QByteArray("[show]\nshowzhi=0\n") << false << true << false;
        QTest::newRow("no random tab, entry there") << QByteArray("[show]\nshowzhi=0\n") << true << true << true;
    }
    void settingsRowsShowWhatIsThere()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, entry);
        QFETCH(bool, notify);
        QFETCH(bool, startEnabled);
        writeSettings(file);
        if (entry)
            QVERIFY(m_platform.setStartAtLogin(true, StartAtLogin::command()));
        SettingsDialog dialog(m_folder.settings(), m_folder.platform());
        QCOMPARE(box(dialog, "notifyBox")->isChecked(), notify);
        QCOMPARE(box(dialog, "startAtLoginBox")->isChecked(), entry);
        QCOMPARE(box(dialog, "startAtLoginBox")->text(), QStringLiteral("登录时启动并开始自动试用"));
        QCOMPARE(box(dialog, "startAtLoginBox")->isEnabled(), startEnabled);
    }

    void okStoresBothRows()
    {
        writeSettings("[show]\nshowzhi=1\n");
        const QString id = StartAtLogin::id();
        {
            SettingsDialog dialog(m_folder.settings(), m_folder.platform());
            box(dialog, "notifyBox")->setChecked(false);
            box(dialog, "startAtLoginBox")->setChecked(true);
            pressOk(dialog);
        }
        QCOMPARE(m_folder.settings().notify(), 0);
        QCOMPARE(stored(QStringLiteral("main/notify")).toString(), QStringLiteral("0"));
        QVERIFY(m_platform.loginEntries.contains(id));
        QCOMPARE(m_platform.loginEntries[id].arguments.value(0), QStringLiteral("--start-random"));
        {
            // Closed without OK: nothing changes.
            SettingsDialog dialog(m_folder.settings(), m_folder.platform());
            QVERIFY(box(dialog, "startAtLoginBox")->isChecked());
            box(dialog, "startAtLoginBox")->setChecked(false);
            dialog.close();
        }
        QVERIFY(m_platform.loginEntries.contains(id));
        {
            SettingsDialog dialog(m_folder.settings(), m_folder.platform());
            box(dialog, "notifyBox")->setChecked(true);
            box(dialog, "startAtLoginBox")->setChecked(false);
            pressOk(dialog);
        }
        QCOMPARE(stored(QStringLiteral("main/notify")).toString(), QStringLiteral("1"));
        QVERIFY(!m_platform.loginEntries.contains(id));
    }

    void failedEntryIsTold()
    {
        writeSettings("[show]\nshowzhi=1\n");
        m_platform.loginEntryResult = false;
        SettingsDialog dialog(m_folder.settings(), m_folder.platform());
        box(dialog, "startAtLoginBox")->setChecked(true);
        QString told;
        QTimer::singleShot(0, this, [&told] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            told = message->text();
            message->close();
        });
        pressOk(dialog);
        QVERIFY2(told.contains(QStringLiteral("登录时启动失败")), qPrintable(told));
    }
};

QTEST_MAIN(TestDesktopIntegration)
#include "tst_desktopintegration.moc"
