#include "ProgramDriver.h"

#include "DisplaySize.h"
#include "EndsWithTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The visible windows of the process, pop-ups included.
QStringList windowsOf(qint64 pid)
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(pid)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

ProgramDriver::~ProgramDriver()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "program log:\n" << log().right(8000);
    stopProgram();
    if (m_sim)
        m_sim->stop();
}

QString ProgramDriver::configPath() const
{
    return m_home.filePath(QStringLiteral("cxauto.xdv"));
}

QString ProgramDriver::databasePath() const
{
    return m_appData.filePath(QStringLiteral("QuillfinchS/mlauicens.dll"));
}

bool ProgramDriver::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool ProgramDriver::prepare(const QStringList &simArguments)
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
    m_sim =
        std::make_unique<TrialSimProcess>(QStringList{QStringLiteral("--write-config"), configPath()} + simArguments);
    QString error;
    if (!m_sim->start(&error))
        return fail(error);
    return true;
}

bool ProgramDriver::calibrate()
{
    QPoint view;
    if (!showProgram(&view))
        return false;
    stopProgram();
    writePositions(view);
    return true;
}

bool ProgramDriver::prepareCalibrated(const QStringList &moreSimArguments)
{
    if (!displayFitsProgram())
        return fail(QString::fromLatin1(kDisplayTooSmall));
    return prepare(kSimArguments + moreSimArguments) && calibrate();
}

void ProgramDriver::writePositions(const QPoint &view, const QPoint &applyAt)
{
    m_view = view;
    const QJsonObject layout = m_sim->json(QStringLiteral("/__sim/layout")).object();
    auto at = [&](const char *name, const char *x, const char *y, int scroll) {
        const QJsonObject p = layout.value(QLatin1String(name)).toObject();
        return view + QPoint(p.value(QLatin1String(x)).toInt(), p.value(QLatin1String(y)).toInt() - scroll);
    };
    const QSize screen = QGuiApplication::primaryScreen()->virtualGeometry().size();
    QSettings settings(configPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("postion%1%2").arg(screen.width()).arg(screen.height()));
    const QPoint apply = applyAt.isNull() ? at("apply", "x", "y", 0) : applyAt, submit = at("submit", "x", "y", 0),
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
}

void ProgramDriver::setClickMode(int mode)
{
    QSettings(configPath(), QSettings::IniFormat).setValue(QStringLiteral("main/showcursor"), mode);
}

void ProgramDriver::setLoginAccount(const QString &name, const QString &password)
{
    QSettings settings(configPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("main/lguser"), QString::fromLatin1(name.toUtf8().toBase64()));
    settings.setValue(QStringLiteral("main/lgpasswd"), QString::fromLatin1(password.toUtf8().toBase64()));
}

void ProgramDriver::setSettings(const QList<QPair<QString, QVariant>> &values)
{
    QSettings settings(configPath(), QSettings::IniFormat);
    for (const auto &[key, value] : values)
        settings.setValue(key, value);
}

bool ProgramDriver::startProgramProcess()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), m_appData.path());
    env.insert(QStringLiteral("QUILLFINCH_LOCK_DIR"), m_lockDir.path());
    for (auto it = m_extraEnvironment.cbegin(); it != m_extraEnvironment.cend(); ++it)
        env.insert(it.key(), it.value());
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTest(m_program);
    m_program.setStandardOutputFile(QProcess::nullDevice());
    m_program.start(QStringLiteral(QF_BIN_DIR "/quillfinch"),
                    QStringList{QStringLiteral("--home"), m_home.path()} + m_extraArguments);
    if (!m_program.waitForStarted(10000))
        return fail(QStringLiteral("the program did not start: ") + m_program.errorString());
    return true;
}

bool ProgramDriver::showProgram(QPoint *view)
{
    if (!startProgramProcess())
        return false;
    if (!waitFor([this] { return !windowsTitled(kTitle).isEmpty(); }, 60000))
        return fail(QStringLiteral("the program window did not show"));
    QPoint header;
    if (!waitFor([&] { return !(header = findBlock(screenShot(), kPageOrange, 200, 20)).isNull(); }, 60000))
        return fail(QStringLiteral("no page showed in the program"));
    if (view)
        *view = header;
    return true;
}

qint64 ProgramDriver::launch()
{
    for (const QString &name : QDir(m_home.path()).entryList({QStringLiteral("*.log")}, QDir::Files))
        QFile::remove(m_home.filePath(name));
    return startProgramProcess() ? m_program.processId() : 0;
}

bool ProgramDriver::startProgram()
{
    return showProgram(nullptr);
}

bool ProgramDriver::startRandomRun()
{
    if (!startProgram())
        return false;
    // The third tab, "随机自动试用", right of the two others above the view; its page replaces the manual tab's
    // row of buttons above the view.
    const QRect row = tabRow();
    const QImage manualRow = screenShot().copy(row);
    QPoint start;
    if (!clickUntil(QPoint(m_view.x() + 690, m_view.y() - 84), [&] {
            const QImage screen = screenShot();
            return screen.copy(row) != manualRow &&
                   !(start = findBlock(screen, kTabButton, 150, 20, m_view.y() - 45)).isNull();
        }))
        return fail(QStringLiteral("the random tab's start button did not show"));
    QStringList chooser;
    if (!clickUntil(start + QPoint(90, 12), [&] { return !(chooser = windowsTitled(kChooserTitle)).isEmpty(); }))
        return fail(QStringLiteral("the chooser did not open"));
    tickChosen(chooser.first());
    if (!waitFor([this] { return storedChoice() == kChosen; }, 10000))
        return fail(QStringLiteral("the choice stored is ") + storedChoice().join(u' '));
    return true;
}

void ProgramDriver::tickChosen(const QString &chooser)
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), chooser});
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("Tab"),
             QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Tab"), QStringLiteral("Tab"),
             QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Return")});
}

QRect ProgramDriver::tabRow() const
{
    return QRect(0, m_view.y() - 60, QGuiApplication::primaryScreen()->size().width(), 55);
}

bool ProgramDriver::openAddress(const QString &address)
{
    // The tab's find button is the leftmost of its green buttons right above the view.
    const QRect buttons = boxOf(screenShot(), {kTabButton, kTabButtonHover}, QRect(0, m_view.y() - 60, 600, 60));
    if (buttons.isEmpty())
        return fail(QStringLiteral("no tab buttons above the view"));
    const qsizetype before = windowsTitled(kFindTitle).size();
    QStringList dialogs;
    if (!clickUntil(QPoint(buttons.left() + 60, buttons.center().y()),
                    [&] { return (dialogs = windowsTitled(kFindTitle)).size() > before; }))
        return fail(QStringLiteral("the find dialog did not open"));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialogs.last()});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), address});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    if (!waitFor([&] { return windowsTitled(kFindTitle).size() == before; }, 10000))
        return fail(QStringLiteral("the find dialog did not close"));
    return true;
}

bool ProgramDriver::startSync()
{
    // The sync tab is the second: its page replaces the manual tab's row of buttons above the view.
    const QRect row = tabRow();
    const QImage manualRow = screenShot().copy(row);
    if (!clickUntil(QPoint(m_view.x() + 420, m_view.y() - 84), [&] { return screenShot().copy(row) != manualRow; }))
        return fail(QStringLiteral("the sync tab did not show"));
    // Its account and date boxes at the top of its page: the first entries (the only account and day recorded).
    const qint64 pid = m_program.processId();
    const qsizetype windows = windowsOf(pid).size();
    for (const int x : {180, 530}) {
        if (!clickUntil(QPoint(x, m_view.y() - 29), [&] { return windowsOf(pid).size() > windows; }))
            return fail(QStringLiteral("the list of the box at x %1 did not open").arg(x));
        xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("Down"),
                 QStringLiteral("Return")});
        if (!waitFor([&] { return windowsOf(pid).size() == windows; }, 10000))
            return fail(QStringLiteral("the list of the box at x %1 did not close").arg(x));
    }
    // The sync button at the bottom left.
    clickAt(QPoint(240, QGuiApplication::primaryScreen()->size().height() - 23));
    return true;
}

void ProgramDriver::pressKey(const QString &key)
{
    const QStringList windows = windowsTitled(kTitle);
    if (!windows.isEmpty())
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windows.first()});
    xdotool({QStringLiteral("key"), key});
}

bool ProgramDriver::closeProgram()
{
    const QStringList windows = windowsTitled(kTitle);
    if (windows.isEmpty())
        return fail(QStringLiteral("no program window to close"));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windows.first()});
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    clickAt(QPoint(screen.right() - 5 - 23, 10));
    return m_program.waitForFinished(30000) && m_program.exitStatus() == QProcess::NormalExit &&
           m_program.exitCode() == 0;
}

bool ProgramDriver::stopProgram()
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

QStringList ProgramDriver::storedChoice() const
{
    QSettings settings(configPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("deid"));
    QStringList values;
    for (const QString &key : settings.childKeys())
        values << settings.value(key).toString();
    return values;
}

QString ProgramDriver::log() const
{
    QString text;
    for (const QString &name : QDir(m_home.path()).entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(m_home.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

bool ProgramDriver::waitForEvents(const std::function<bool(const EventLog &)> &condition, int timeoutMs) const
{
    // The whole log is read each time: a few times a second is enough, and leaves the machine to the program.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition(events())) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
    }
    return true;
}

bool ProgramDriver::waitForEvent(const QString &event, int count, int timeoutMs) const
{
    return waitForEvents([&](const EventLog &events) { return events.count(event) >= count; }, timeoutMs);
}

bool ProgramDriver::waitForStateChange(RandomRun::State to, std::optional<RandomRun::Event> event, int count,
                                       int timeoutMs) const
{
    return waitForEvents([&](const EventLog &events) { return events.stateChangeCount(to, event) >= count; },
                         timeoutMs);
}

QList<ProgramDriver::Record> ProgramDriver::records() const
{
    QList<Record> result;
    const QString connection = QStringLiteral("ProgramDriver");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath());
        if (db.open()) {
            QSqlQuery query(QStringLiteral("select mname, murl, muser, mstate, mdate from tbUser order by mid"), db);
            while (query.next())
                result.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                               query.value(3).toString(), query.value(4).toString()});
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

int ProgramDriver::dailyCount(const QDate &day) const
{
    int count = -1;
    const QString connection = QStringLiteral("ProgramDriverCount");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.prepare(QStringLiteral("select mscu from tbResult where mdate = ?"))) {
                query.addBindValue(day.toString(QStringLiteral("yyyy-MM-dd")));
                if (query.exec() && query.next())
                    count = query.value(0).toInt();
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return count;
}

void ProgramDriver::clickAt(const QPoint &point)
{
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

bool ProgramDriver::clickUntil(const QPoint &point, const std::function<bool()> &arrived, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        clickAt(point);
        if (waitFor(arrived, int(std::clamp<qint64>(deadline.remainingTime(), 0, 5000))))
            return true;
    } while (!deadline.hasExpired());
    return false;
}

QImage ProgramDriver::screenShot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint ProgramDriver::findBlock(const QImage &image, QRgb colour, int width, int height, int fromY)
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

QRect ProgramDriver::boxOf(const QImage &image, const QList<QRgb> &colours, const QRect &area)
{
    QRect box;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (colours.contains(image.pixel(x, y) | 0xff000000u))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}
