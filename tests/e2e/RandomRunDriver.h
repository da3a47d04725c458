#pragma once

#include "TrialSimProcess.h"
#include "XdoTool.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Runs the program against the simulator the way a user starts the random automatic trial: a program folder
// written by the simulator, positions calibrated from where the program shows its pages, the random tab, its
// start button and two categories ticked in the chooser. Needs an X display with a window manager and xdotool.
class RandomRunDriver
{
public:
    static inline const QString kTitle = QStringLiteral("QuillfinchV5.4.2");
    static inline const QString kChooserTitle = QStringLiteral("自动试用商品种类");
    static inline const QString kNoticeTitle = QStringLiteral("提示");
    // The chooser's check boxes follow its OK button in the focus chain; the catalogue's groups come in key
    // order: 其他试用 (其他试用, 母婴玩具, 家居日用), 数码家电 (数码家电, 电脑周边, …).
    static inline const QStringList kChosen{QStringLiteral("母婴玩具&10902"), QStringLiteral("电脑周边&10403")};

    RandomRunDriver() = default;
    ~RandomRunDriver()
    {
        stopProgram();
        if (m_sim)
            m_sim->stop();
    }

    TrialSimProcess &sim() { return *m_sim; }
    QString homePath() const { return m_home.path(); }
    QString configPath() const { return m_home.filePath(QStringLiteral("cxauto.xdv")); }
    QString databasePath() const { return m_appData.filePath(QStringLiteral("QuillfinchS/mlauicens.dll")); }
    QString error() const { return m_error; }

    // The program folder and the simulator with the accounts qfa and qfb, logging in as qfa.
    bool prepare()
    {
        if (!m_home.isValid() || !m_appData.isValid() || !m_lockDir.isValid())
            return fail(QStringLiteral("no temporary folders"));
        if (!QFile::copy(QStringLiteral(QF_SOURCE_DIR "/resources/cxauto.xdv"), configPath()) ||
            !QFile::copy(QStringLiteral(QF_BIN_DIR "/geans.xde"), m_home.filePath(QStringLiteral("geans.xde"))))
            return fail(QStringLiteral("cannot fill the program folder"));
        // The marker that turns on the diagnostic log.
        QFile marker(m_home.filePath(QStringLiteral("debug")));
        if (!marker.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write the log marker"));
        m_sim = std::make_unique<TrialSimProcess>(
            QStringList{QStringLiteral("--account"), QStringLiteral("qfa:passa"), QStringLiteral("--account"),
                        QStringLiteral("qfb:passb"), QStringLiteral("--write-config"), configPath(),
                        QStringLiteral("--login-account"), QStringLiteral("qfa")});
        QString error;
        if (!m_sim->start(&error))
            return fail(error);
        return true;
    }

    // Starts the program once to see where its web view lies, and stores the click positions from there.
    bool calibrate()
    {
        startProgramProcess();
        if (!waitFor([this] { return !windowsTitled(kTitle).isEmpty(); }, 60000))
            return fail(QStringLiteral("the program window did not show"));
        if (!waitFor([this] { return !(m_view = findBlock(screenShot(), kPageHeader, 200, 20)).isNull(); }, 60000))
            return fail(QStringLiteral("no page showed in the program"));
        stopProgram();

        const QJsonObject layout = m_sim->json(QStringLiteral("/__sim/layout")).object();
        auto at = [&](const char *name, const char *x, const char *y, int scroll) {
            const QJsonObject p = layout.value(QLatin1String(name)).toObject();
            return m_view + QPoint(p.value(QLatin1String(x)).toInt(), p.value(QLatin1String(y)).toInt() - scroll);
        };
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QSettings settings(configPath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("postion%1%2").arg(screen.width()).arg(screen.height()));
        const QPoint apply = at("apply", "x", "y", 0), submit = at("submit", "x", "y", 0),
                     close = at("close", "x", "y", 0), first = at("grid", "x0", "y0", kScrollY);
        settings.setValue(QStringLiteral("main_x"), apply.x());
        settings.setValue(QStringLiteral("main_y"), apply.y());
        settings.setValue(QStringLiteral("tibtn_x"), submit.x());
        settings.setValue(QStringLiteral("tibtn_y"), submit.y());
        settings.setValue(QStringLiteral("ticlose_x"), close.x());
        settings.setValue(QStringLiteral("ticlose_y"), close.y());
        settings.setValue(QStringLiteral("zhi_x"), first.x());
        settings.setValue(QStringLiteral("zhi_y"), first.y());
        settings.setValue(QStringLiteral("zhi_scrolly"), kScrollY);
        return true;
    }

    // Starts the program, selects the random tab, presses its start button and confirms two categories.
    bool startRandomRun()
    {
        if (!startProgram())
            return false;
        // The third tab, "随机自动试用", right of the two others above the view.
        clickAt(QPoint(m_view.x() + 690, m_view.y() - 84));
        QPoint start;
        if (!waitFor([&] { return !(start = findBlock(screenShot(), kTabButton, 150, 20, m_view.y() - 45)).isNull(); },
                     20000))
            return fail(QStringLiteral("the random tab's start button did not show"));
        clickAt(start + QPoint(90, 12));
        QStringList chooser;
        if (!waitFor([&] { return !(chooser = windowsTitled(kChooserTitle)).isEmpty(); }, 20000))
            return fail(QStringLiteral("the chooser did not open"));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), chooser.first()});
        xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("Tab"),
                 QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                 QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Return")});
        if (!waitFor([this] { return storedChoice() == kChosen; }, 10000))
            return fail(QStringLiteral("the choice stored is ") + storedChoice().join(u' '));
        return true;
    }

    // The program logs in automatically as this simulator account from its next start on.
    void setLoginAccount(const QString &name, const QString &password)
    {
        QSettings settings(configPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("main/lguser"), QString::fromLatin1(name.toUtf8().toBase64()));
        settings.setValue(QStringLiteral("main/lgpasswd"), QString::fromLatin1(password.toUtf8().toBase64()));
    }

    // Starts the program and waits until a page shows in its manual tab.
    bool startProgram()
    {
        startProgramProcess();
        if (!waitFor([this] { return !findBlock(screenShot(), kPageHeader, 200, 20).isNull(); }, 60000))
            return fail(QStringLiteral("no page showed in the program"));
        return true;
    }

    // The web view's top left corner on the screen, as calibrated.
    QPoint view() const { return m_view; }

    QStringList storedChoice() const
    {
        QSettings settings(configPath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("deid"));
        QStringList values;
        for (const QString &key : settings.childKeys())
            values << settings.value(key).toString();
        return values;
    }

    bool stopProgram()
    {
        if (m_program.state() == QProcess::NotRunning)
            return true;
        m_program.terminate();
        if (!m_program.waitForFinished(20000)) {
            m_program.kill();
            return m_program.waitForFinished(5000);
        }
        return true;
    }

    // The diagnostic log of the program folder (one dated file).
    QString log() const
    {
        QString text;
        for (const QString &name : QDir(m_home.path()).entryList({QStringLiteral("*.log")}, QDir::Files)) {
            QFile file(m_home.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    static void clickAt(const QPoint &point)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }

    template <typename Condition> static bool waitFor(Condition condition, int timeoutMs)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }

private:
    static constexpr int kScrollY = 467;
    static constexpr QRgb kPageHeader = 0xffff5000; // the simulator's orange page header, at the view's top left
    static constexpr QRgb kTabButton = 0xff6ebe0a;  // the green of the tabs' buttons

    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    void startProgramProcess()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("APPDATA"), m_appData.path());
        env.insert(QStringLiteral("QUILLFINCH_LOCK_DIR"), m_lockDir.path());
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(QStringLiteral(QF_BIN_DIR "/quillfinch"), {QStringLiteral("--home"), m_home.path()});
    }

    static QImage screenShot()
    {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The top left corner of the first block of this colour at least width x height pixels big; null when none.
    static QPoint findBlock(const QImage &image, QRgb colour, int width, int height, int fromY = 0)
    {
        for (int y = std::max(fromY, 0); y + height < image.height(); ++y) {
            for (int x = 0; x + width < image.width(); ++x) {
                if (image.pixel(x, y) == colour && image.pixel(x + width, y) == colour &&
                    image.pixel(x, y + height) == colour && (x == 0 || image.pixel(x - 1, y) != colour))
                    return {x, y};
            }
        }
        return {};
    }

    QTemporaryDir m_home;
    QTemporaryDir m_appData;
    QTemporaryDir m_lockDir;
    std::unique_ptr<TrialSimProcess> m_sim;
    QProcess m_program;
    QPoint m_view;
    QString m_error;
};
