#include "SimPageWindow.h"

#include "ProgramDriver.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

SimPageWindow::SimPageWindow(const QString &title, const QString &simBase, const QString &account)
    : m_window(nullptr, Qt::FramelessWindowHint)
{
    QNetworkCookie login("lgc", account.toUtf8());
    login.setPath(QStringLiteral("/"));
    m_profile.cookieStore()->setCookie(login, QUrl(simBase));
    m_window.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(&m_window);
    m_page = new QWebEnginePage(&m_profile, m_view);
    m_view->setPage(m_page);
    layout->addWidget(m_view);
    m_window.setGeometry(QGuiApplication::primaryScreen()->geometry());
}

bool SimPageWindow::show()
{
    m_window.show();
    return QTest::qWaitForWindowActive(&m_window);
}

bool SimPageWindow::load(const QUrl &address)
{
    QSignalSpy loaded(m_page, &QWebEnginePage::loadFinished);
    m_view->load(address);
    return loaded.wait(30000) && loaded.constFirst().constFirst().toBool();
}

QVariant SimPageWindow::runScript(const QString &script)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    m_page->runJavaScript(script, [result](const QVariant &value) { *result = value; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, 10000))
        return {};
    return result->value_or(QVariant());
}

bool SimPageWindow::fillAnswer(const QString &answer)
{
    // The answer enters the script as a JSON string literal.
    const QString literal =
        QString::fromUtf8(QJsonDocument(QJsonArray{answer}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    return runScript(QStringLiteral("document.getElementById('J_AnswerInput').value = %1; true;").arg(literal))
        .toBool();
}

bool SimPageWindow::waitForApplyButton(const QPoint &at)
{
    const QRect around(at - QPoint(40, 15), QSize(80, 30));
    return QTest::qWaitFor(
        [&] {
            return !ProgramDriver::boxOf(ProgramDriver::screenShot(), {ProgramDriver::kPageOrange}, around).isEmpty();
        },
        10000);
}
