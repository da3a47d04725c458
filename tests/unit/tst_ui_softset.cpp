#include "core/SavedPasswords.h"
#include "core/Settings.h"
#include "platform/fake/FakePlatform.h"
#include "widget/SettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <optional>

using Values = QMap<QString, QString>;

// The settings dialog: what it shows, what OK stores (file and memory), and that nothing else stores anything.
class TestSoftSetDlg : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    FakePlatform m_platform;
    std::unique_ptr<Settings> m_settings;
    std::optional<QSignalSpy> m_changes; // what the settings announced since start()

    QString path() const { return m_dir->filePath(QStringLiteral("cxauto.xdv")); }

    // A program folder whose settings file holds exactly these keys, read on a 1366 × 768 desktop.
    void start(const Values &values)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QFile(path()).open(QIODevice::WriteOnly);
        {
            QSettings settings(path(), QSettings::IniFormat);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        m_settings = nextStart();
        m_changes.emplace(m_settings.get(), &Settings::changed);
    }

    // The settings as the next start of the program reads them.
    std::unique_ptr<Settings> nextStart()
    {
        auto settings = std::make_unique<Settings>(m_dir->path(), m_platform);
        settings->setDesktopSize(QSize(1366, 768));
        settings->load();
        return settings;
    }

    bool announced(Settings::Field field) const
    {
        return std::any_of(m_changes->cbegin(), m_changes->cend(), [field](const QList<QVariant> &change) {
            return change.first() == QVariant::fromValue(field);
        });
    }

    QVariant stored(const QString &key) const { return QSettings(path(), QSettings::IniFormat).value(key); }

    template <typename T> static T *child(SettingsDialog &dialog, const char *name)
    {
        T *widget = dialog.findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }

    static void pressOk(SettingsDialog &dialog)
    {
        QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    }

private slots:

    void initialValues_data()
    {
        QTest::addColumn<Values>("file");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("cursor");
        QTest::addColumn<bool>("autoLogin");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");

        const QString alice = QString::fromLatin1(QStringLiteral("alice").toUtf8().toBase64());
        const QString oldPassword = QString::fromLatin1(QByteArray("pw1").toBase64()); // older plain Base64 form
        QTest::newRow("defaults") << Values{} << "6" << false << false << ""
                                  << "";
        QTest::newRow("wait 9, cursor shown")
            << Values{{"main/waitwin", "9"}, {"main/showcursor", "1"}} << "9" << true << false << ""
            << "";
        QTest::newRow("wait 12 is not an item") << Values{{"main/waitwin", "12"}} << "4" << false << false << ""
                                                << "";
        QTest::newRow("cursor 2 is unchecked") << Values{{"main/showcursor", "2"}} << "6" << false << false << ""
                                               << "";
        QTest::newRow("autologin 1 shows the account")
            << Values{{"main/autologin", "1"}, {"main/lguser", alice}, {"main/lgpasswd", oldPassword}} << "6" << false
            << true << "alice"
            << "pw1";
        QTest::newRow("autologin 0 shows the account")
            << Values{{"main/autologin", "0"}, {"main/lguser", alice}, {"main/lgpasswd", oldPassword}} << "6" << false
            << false << "alice"
            << "pw1";
        QTest::newRow("autologin 2 shows the account, unchecked")
            << Values{{"main/autologin", "2"}, {"main/lguser", alice}, {"main/lgpasswd", oldPassword}} << "6" << false
            << false << "alice"
            << "pw1";
        QTest::newRow("autologin text shows the account, unchecked")
            << Values{{"main/autologin", "on"}, {"main/lguser", alice}, {"main/lgpasswd", oldPassword}} << "6" << false
            << false << "alice"
            << "pw1";
    }
    void initialValues()
    {
        QFETCH(Values, file);
        QFETCH(QString, delay);
        QFETCH(bool, cursor);
        QFETCH(bool, autoLogin);
        QFETCH(QString, user);
        QFETCH(QString, password);
        start(file);
        SettingsDialog dialog(*m_settings, m_platform);
        QCOMPARE(child<QComboBox>(dialog, "delayBox")->currentText(), delay);
        QCOMPARE(child<QCheckBox>(dialog, "cursorBox")->isChecked(), cursor);
        QCOMPARE(child<QCheckBox>(dialog, "autoLoginBox")->isChecked(), autoLogin);
        QCOMPARE(child<QLineEdit>(dialog, "userEdit")->text(), user);
        QCOMPARE(child<QLineEdit>(dialog, "passwordEdit")->text(), password);
        // The desktop's default positions of the position table.
        QCOMPARE(child<QLineEdit>(dialog, "applyXEdit")->text(), QStringLiteral("815"));
        QCOMPARE(child<QLineEdit>(dialog, "submitYEdit")->text(), QStringLiteral("576"));
        QCOMPARE(child<QLineEdit>(dialog, "startXEdit")->text(), QStringLiteral("430"));
    }

    // Positions typed on the 1366 × 768 desktop: read as the file reads them and held on the desktop.
    void positionText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("plain") << "697" << 697 << 697;
        QTest::newRow("spaces around") << "  515 " << 515 << 515;
        QTest::newRow("tab and newline") << "\t640\n" << 640 << 640;
        QTest::newRow("letters") << "81a" << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("only spaces") << "   " << 0 << 0;
        QTest::newRow("decimal point") << "12.5" << 0 << 0;
        QTest::newRow("negative: the desktop's edge") << "-20" << 0 << 0;
        QTest::newRow("below the desktop only") << "897" << 897 << 767;
        QTest::newRow("beyond the desktop") << "5000" << 1365 << 767;
    }
    void positionText()
    {
        QFETCH(QString, text);
        QFETCH(int, x);
        QFETCH(int, y);
        start({});
        SettingsDialog dialog(*m_settings, m_platform);
        const char *edits[] = {"applyXEdit", "applyYEdit", "submitXEdit", "submitYEdit", "startXEdit", "startYEdit"};
        const char *keys[] = {"main_x", "main_y", "tibtn_x", "tibtn_y", "zhi_x", "zhi_y"};
        for (const char *edit : edits)
            child<QLineEdit>(dialog, edit)->setText(text);
        pressOk(dialog);
        const int fields[] = {m_settings->applyX(),  m_settings->applyY(),       m_settings->submitX(),
                              m_settings->submitY(), m_settings->randomStartX(), m_settings->randomStartY()};
        for (int i = 0; i < 6; ++i) {
            const int value = i % 2 == 0 ? x : y;
            QCOMPARE(stored(QStringLiteral("postion1366768/") + QLatin1String(keys[i])).toString(),
                     QString::number(value));
            QCOMPARE(fields[i], value);
        }
    }

    void okWithoutChangesWritesOnlyThisDesktopsGroup()
    {
        start({{"postion1440900/main_x", "1"}, {"postion1280800/zhi_x", "2"}});
        SettingsDialog dialog(*m_settings, m_platform);
        dialog.show();
        pressOk(dialog);
        QVERIFY(!dialog.isVisible());
        QVERIFY(announced(Settings::Field::randomStartX));
        QVERIFY(announced(Settings::Field::randomStartY));

        const Values expected{{"postion1366768/main_x", "815"},
                              {"postion1366768/main_y", "585"},
                              {"postion1366768/tibtn_x", "632"},
                              {"postion1366768/tibtn_y", "576"},
                              {"postion1366768/zhi_x", "430"},
                              {"postion1366768/zhi_y", "279"},
                              {"main/showcursor", "0"},
                              {"main/autologin", "0"},
                              {"main/waitwin", "6"},
                              {"main/lguser", ""},
                              {"main/lgpasswd", ""},
                              {"zhi/daylimit", "0"},
                              {"postion1440900/main_x", "1"},
                              {"postion1280800/zhi_x", "2"}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(stored(it.key()).toString(), it.value());
        // Close position and area are not the dialog's to write.
        QVERIFY(!stored(QStringLiteral("postion1366768/ticlose_x")).isValid());
        QVERIFY(!stored(QStringLiteral("postion1366768/zhi_w")).isValid());
    }

    void okStoresEveryField()
    {
        start({{"main/waitwin", "12"}});
        SettingsDialog dialog(*m_settings, m_platform);
        child<QCheckBox>(dialog, "cursorBox")->setChecked(true);
        child<QComboBox>(dialog, "delayBox")->setCurrentText(QStringLiteral("8"));
        child<QLineEdit>(dialog, "userEdit")->setText(QStringLiteral("  试用达人 "));
        child<QLineEdit>(dialog, "passwordEdit")->setText(QStringLiteral(" s3cret "));
        pressOk(dialog);

        QCOMPARE(stored(QStringLiteral("main/showcursor")).toString(), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("main/waitwin")).toString(), QStringLiteral("8"));
        // The account is saved although automatic login stays off.
        QCOMPARE(stored(QStringLiteral("main/autologin")).toString(), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("main/lguser")).toString(),
                 QString::fromLatin1(QStringLiteral("试用达人").toUtf8().toBase64()));
        QCOMPARE(m_settings->clickMode(), 1);
        QCOMPARE(m_settings->clickWaitSeconds(), 8);
        QCOMPARE(m_settings->autoLogin(), 0);
        QCOMPARE(m_settings->loginUser(), QStringLiteral("试用达人"));
        QCOMPARE(m_settings->loginPassword(), QStringLiteral("s3cret"));

        // The next start reads back the same.
        const auto next = nextStart();
        QCOMPARE(next->loginUser(), QStringLiteral("试用达人"));
        QCOMPARE(next->loginPassword(), QStringLiteral("s3cret"));
        QCOMPARE(next->clickWaitSeconds(), 8);
    }

    void dayLimitRow_data()
    {
        QTest::addColumn<QString>("inFile");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("entered");
        QTest::newRow("no cap, then two") << QString() << 0 << 2;
        QTest::newRow("a cap, then none") << "20" << 20 << 0;
        QTest::newRow("negative reads as no cap") << "-3" << 0 << 5;
        QTest::newRow("not a number reads as no cap") << "many" << 0 << 1;
    }
    void dayLimitRow()
    {
        QFETCH(QString, inFile);
        QFETCH(int, shown);
        QFETCH(int, entered);
        start(inFile.isNull() ? Values{} : Values{{"zhi/daylimit", inFile}});
        SettingsDialog dialog(*m_settings, m_platform);
        auto *box = child<QSpinBox>(dialog, "dayLimitBox");
        QCOMPARE(box->value(), shown);
        QCOMPARE(box->text(), shown == 0 ? QStringLiteral("不限制") : QString::number(shown));
        box->setValue(entered);
        pressOk(dialog);
        QCOMPARE(stored(QStringLiteral("zhi/daylimit")).toString(), QString::number(entered));
        QCOMPARE(m_settings->randomDayLimit(), entered);
        QCOMPARE(nextStart()->randomDayLimit(), entered);
    }

    // The random run's limits: the value of the file (or its default) shown, out-of-range values clamped, the
    // entered value stored under its key and read back.
    void runLimitRows_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("inFile");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("entered");
        QTest::newRow("page limit default") << "pageLimitBox"
                                            << "zhi/pagelimit" << QString() << 60 << 30;
        QTest::newRow("page limit too long") << "pageLimitBox"
                                             << "zhi/pagelimit"
                                             << "99999" << 600 << 120;
        QTest::newRow("click limit") << "clickLimitBox"
                                     << "zhi/clicklimit"
                                     << "20" << 20 << 15;
        QTest::newRow("first retry default") << "retryFirstBox"
                                             << "zhi/retryfirst" << QString() << 10 << 5;
        QTest::newRow("longest retry") << "retryMaxBox"
                                       << "zhi/retrymax"
                                       << "0" << 1 << 300;
        QTest::newRow("logins per hour") << "loginsPerHourBox"
                                         << "zhi/loginsperhour"
                                         << "-2" << 0 << 3;
        QTest::newRow("verification wait default") << "verifyLimitBox"
                                                   << "zhi/verifylimit" << QString() << 30 << 45;
        QTest::newRow("back to page 1, too often") << "freshMinutesBox"
                                                   << "zhi/freshminutes"
                                                   << "0" << 1 << 5;
    }
    void runLimitRows()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(QString, inFile);
        QFETCH(int, shown);
        QFETCH(int, entered);
        start(inFile.isNull() ? Values{} : Values{{key, inFile}});
        SettingsDialog dialog(*m_settings, m_platform);
        auto *spin = child<QSpinBox>(dialog, qPrintable(box));
        QCOMPARE(spin->value(), shown);
        spin->setValue(entered);
        pressOk(dialog);
        QCOMPARE(stored(key).toString(), QString::number(entered));
        const auto next = nextStart();
        const QHash<QString, int> fields{{QStringLiteral("zhi/pagelimit"), next->randomPageLimit()},
                                         {QStringLiteral("zhi/clicklimit"), next->randomClickLimit()},
                                         {QStringLiteral("zhi/retryfirst"), next->randomRetryFirst()},
                                         {QStringLiteral("zhi/retrymax"), next->randomRetryMax()},
                                         {QStringLiteral("zhi/loginsperhour"), next->randomLoginsPerHour()},
                                         {QStringLiteral("zhi/verifylimit"), next->randomVerifyMinutes()},
                                         {QStringLiteral("zhi/freshminutes"), next->randomFreshMinutes()}};
        QCOMPARE(fields.value(key), entered);
    }

    void waitTwelveSavesFour()
    {
        start({{"main/waitwin", "12"}});
        SettingsDialog dialog(*m_settings, m_platform);
        pressOk(dialog);
        QCOMPARE(stored(QStringLiteral("main/waitwin")).toString(), QStringLiteral("4"));
        QCOMPARE(m_settings->clickWaitSeconds(), 4);
    }

    // An unexpected switch value is off, and OK keeps the saved account instead of erasing it.
    void autologinOddValueKeepsTheAccount_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("two") << "2";
        QTest::newRow("minus one") << "-1";
        QTest::newRow("text") << "yes";
    }
    void autologinOddValueKeepsTheAccount()
    {
        QFETCH(QString, value);
        const QString bob = QString::fromLatin1(QByteArray("bob").toBase64());
        start({{"main/autologin", value}, {"main/lguser", bob}});
        QVERIFY(m_settings->set<Settings::Field::loginPassword>(QStringLiteral("old")));
        m_settings->load();
        SettingsDialog dialog(*m_settings, m_platform);
        pressOk(dialog);
        QCOMPARE(stored(QStringLiteral("main/autologin")).toString(), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("main/lguser")).toString(), bob);
        QCOMPARE(m_settings->passwords().read(QStringLiteral("main/lgpasswd")), QStringLiteral("old"));
        QCOMPARE(m_settings->autoLogin(), 0);
        QCOMPARE(m_settings->loginUser(), QStringLiteral("bob"));
        QCOMPARE(m_settings->loginPassword(), QStringLiteral("old"));
    }

    void closingWithoutOkChangesNothing()
    {
        start({{"main/waitwin", "7"}, {"postion1366768/main_x", "900"}});
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        SettingsDialog dialog(*m_settings, m_platform);
        dialog.show();
        child<QLineEdit>(dialog, "applyXEdit")->setText(QStringLiteral("1"));
        child<QComboBox>(dialog, "delayBox")->setCurrentText(QStringLiteral("10"));
        child<QCheckBox>(dialog, "autoLoginBox")->setChecked(true);
        child<QLineEdit>(dialog, "userEdit")->setText(QStringLiteral("someone"));
        child<QSpinBox>(dialog, "dayLimitBox")->setValue(3);
        QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());

        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(m_settings->applyX(), 900);
        QCOMPARE(m_settings->clickWaitSeconds(), 7);
        QCOMPARE(m_settings->autoLogin(), 0);
        QCOMPARE(m_settings->loginUser(), QString());
        QCOMPARE(m_settings->randomDayLimit(), 0);
        QCOMPARE(m_changes->size(), 0);
    }

    void passwordNeverReadable()
    {
        start({});
        const QString password = QStringLiteral("Pa55-秘密");
        SettingsDialog dialog(*m_settings, m_platform);
        auto *edit = child<QLineEdit>(dialog, "passwordEdit");
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        edit->setText(password);
        QVERIFY(!edit->displayText().contains(QStringLiteral("Pa55")));
        child<QCheckBox>(dialog, "autoLoginBox")->setChecked(true);
        pressOk(dialog);

        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains(password.toUtf8()));
        QVERIFY(!text.contains(password.toUtf8().toBase64()));
        const QByteArray blob = QByteArray::fromBase64(stored(QStringLiteral("main/lgpasswd")).toByteArray());
        QVERIFY(!blob.contains(password.toUtf8()));
        QCOMPARE(m_platform.unprotectSecret(blob).value_or(QByteArray()), password.toUtf8());
        QCOMPARE(m_settings->passwords().read(QStringLiteral("main/lgpasswd")), password);
    }

    void unprotectableSaveIsToldNotKept()
    {
        const QString old = QString::fromLatin1(m_platform.protectSecret("old").value_or(QByteArray()).toBase64());
        start({{"main/lgpasswd", old}});
        SettingsDialog dialog(*m_settings, m_platform);
        child<QLineEdit>(dialog, "passwordEdit")->setText(QStringLiteral("new"));
        m_platform.protectionAvailable = false;
        QString told;
        QTimer::singleShot(0, this, [&told] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            told = box->text();
            box->close();
        });
        pressOk(dialog);
        m_platform.protectionAvailable = true;
        QVERIFY2(told.contains(QStringLiteral("无法加密保存")), qPrintable(told));
        QCOMPARE(m_settings->loginPassword(), QStringLiteral("new"));
        QCOMPARE(stored(QStringLiteral("main/lgpasswd")).toString(), old);
    }

    void guidesOpenIndependentWindows_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("heading");
        QTest::newRow("button positions") << "shenGuideButton" << QStringLiteral("免费申请,提交按钮位置设置值")
                                          << QStringLiteral("免费申请和提交按钮设置方法");
        QTest::newRow("random mode") << "zhiGuideButton" << QStringLiteral("随机自动试用设置值")
                                     << QStringLiteral("随机自动试用设置xy坐标方法");
    }
    void guidesOpenIndependentWindows()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, heading);
        start({});
        SettingsDialog dialog(*m_settings, m_platform);
        const auto windowsTitled = [&title] {
            QList<QWidget *> found;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->windowTitle() == title && w->isVisible())
                    found.append(w);
            return found;
        };
        QCOMPARE(windowsTitled().size(), 0);
        auto *guide = dialog.findChild<QPushButton *>(button);
        QVERIFY(guide);
        QTest::mouseClick(guide, Qt::LeftButton);
        QTest::mouseClick(guide, Qt::LeftButton);
        const QList<QWidget *> windows = windowsTitled();
        QCOMPARE(windows.size(), 2);
        QVERIFY(windows.at(0) != windows.at(1));
        for (QWidget *window : windows) {
            QCOMPARE(window->size(), QSize(990, 618));
            QVERIFY(window->parent() == nullptr);
            QVERIFY(!(window->windowFlags() & Qt::WindowContextHelpButtonHint));
            auto *browser = window->findChild<QTextBrowser *>();
            QVERIFY(browser);
            QVERIFY(browser->toPlainText().contains(heading));
            QVERIFY(!browser->openLinks());
        }
        windows.at(0)->close();
        QVERIFY(windows.at(1)->isVisible());
        qDeleteAll(windows);
    }
};

QTEST_MAIN(TestSoftSetDlg)
#include "tst_ui_softset.moc"
