#include "TrialTabFixture.h"

#include "LogCapture.h"
#include "PageWait.h"
#include "core/Settings.h"
#include "model/DailyCap.h"
#include "modes/WebTab.h"
#include "persistence/ResultDatabase.h"
#include "web/WebPage.h"
#include "widget/SettingsDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

TrialTabFixture::TrialTabFixture() = default;

TrialTabFixture::~TrialTabFixture()
{
    clear();
    LogCapture::remove();
}

bool TrialTabFixture::start(QString *error, const QStringList &simArguments)
{
    LogCapture::install();
    m_folder.enter();
    if (!QFile::copy(QStringLiteral(QF_BIN_DIR "/geans.xde"), m_folder.homeFile(QStringLiteral("geans.xde")))) {
        *error = QStringLiteral("no decoding page");
        return false;
    }
    m_sim = std::make_unique<TrialSimProcess>(QStringList{QStringLiteral("--write-config"),
                                                          m_folder.homeFile(QStringLiteral("cxauto.xdv")),
                                                          QStringLiteral("--login-account"), QStringLiteral("qfdemo")} +
                                              simArguments);
    if (!m_sim->start(error))
        return false;
    // The settings as the simulator wrote them go back before each test.
    m_folder.keepSettings();
    if (settings().autoLogin() != 1) {
        *error = QStringLiteral("automatic login is off");
        return false;
    }
    m_trials = m_sim->trials();
    if (!m_folder.openDatabase()) {
        *error = QStringLiteral("no database");
        return false;
    }
    return true;
}

bool TrialTabFixture::reset()
{
    LogCapture::clear();
    // A test's calibration or choice does not reach the next one.
    if (!m_folder.restoreSettings())
        return false;
    QSqlQuery(QStringLiteral("delete from tbUser"), ResultDatabase::connection());
    FakePlatform &os = platform();
    os.foregroundTitle = kTitle;
    os.foregroundProcess = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    os.raiseResult = true;
    os.clearCalls();
    return m_sim->post(QStringLiteral("/__sim/reset"), {}).status == 200;
}

void TrialTabFixture::show(WebTab *tab)
{
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(kTitle);
    m_countLabel = new QLabel(m_window.get());
    m_tipLabel = new QLabel(m_window.get());
    tab->setParent(m_window.get());
    // As in the main window's tab widget: a page inside the window, not a dialog of its own.
    (new QVBoxLayout(m_window.get()))->addWidget(tab);
    tab->setCountLabel(m_countLabel);
    tab->setTipLabel(m_tipLabel);
    tab->setMainWindow(m_window.get());
    tab->setMainWindowTitle(kTitle);
    m_window->resize(1400, 900);
}

bool TrialTabFixture::calibrateGrid(WebTab *tab)
{
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return false;
    const QJsonObject grid = m_sim->json(QStringLiteral("/__sim/layout")).object()[u"grid"].toObject();
    QWebEngineView *view = tab->webView();
    // Clicks go into the program's own window (click mode 0): window coordinates.
    const QPoint first =
        view->mapTo(m_window.get(), QPoint(grid[u"x0"].toInt(), grid[u"y0"].toInt() - settings().randomScrollY()));
    settings().setRandomStart(first);
    settings().set<Settings::Field::randomAreaWidth>(grid[u"dx"].toInt());
    settings().set<Settings::Field::randomAreaHeight>(grid[u"dy"].toInt());
    return true;
}

void TrialTabFixture::clear()
{
    m_window.reset();
    m_countLabel = nullptr;
    m_tipLabel = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<SettingsDialog *>(widget))
            delete widget;
    }
}

QJsonObject TrialTabFixture::trial(const QString &state, const QString &shape) const
{
    return TrialSimProcess::findTrial(m_trials, state, shape);
}

QString TrialTabFixture::plainTrialCategory() const
{
    return QString::number(trial(QStringLiteral("open"), QStringLiteral("plain"))[u"category"].toInt());
}

void TrialTabFixture::chooseOnly(const QString &category)
{
    settings().set<Settings::Field::chosenCategories>({QStringLiteral("测试&") + category});
}

QList<TrialTabFixture::Record> TrialTabFixture::records()
{
    QList<Record> result;
    QSqlQuery query(QStringLiteral("select mname,murl,mstate from tbUser order by mid"), ResultDatabase::connection());
    while (query.next())
        result.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return result;
}

int TrialTabFixture::settingsDialogs()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<SettingsDialog *>(widget) && widget->isVisible() ? 1 : 0;
    return count;
}

void TrialTabFixture::openGridItem(WebTab *tab, const QPoint &point)
{
    const QPoint start = settings().randomStart();
    const QSize area = settings().randomArea();
    const int column = (point.x() - start.x()) / area.width();
    const int row = (point.y() - start.y()) / area.height();
    const QStringList items =
        PageWait::runScript(tab->webPage(),
                            QStringLiteral("Array.from(document.querySelectorAll('#J_Grid a')).map(a => a.href)"))
            .toStringList();
    const int cell = row * 2 + column;
    if (cell >= 0 && cell < items.size())
        tab->slotOpenUrl(QUrl(items.at(cell)));
}
