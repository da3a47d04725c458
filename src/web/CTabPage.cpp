#include "web/CTabPage.h"

#include "answer/AnswerEntry.h"
#include "answer/CAnswerLookup.h"
#include "answer/WebAnswerFetchers.h"
#include "core/WebAddress.h"
#include "web/AutoLogin.h"
#include "web/CWebPage.h"
#include "web/MyCookieJar.h"
#include "web/PageRecognition.h"
#include "web/PageScripts.h"
#include "web/WebWait.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

CTabPage::CTabPage(QWidget *parent) : QDialog(parent)
{
    m_webView = new QWebEngineView(this);
    // A profile without a storage name is off the record: cookies live in memory only, one session per tab.
    m_profile = new QWebEngineProfile();
    m_page = new CWebPage(m_profile);
    m_webView->setPage(m_page);

    m_cookieJar = new MyCookieJar(this);
    m_cookieJar->mirror(m_profile->cookieStore());

    connect(m_page, &QWebEnginePage::loadFinished, this, &CTabPage::slotFinishWeb);
    connect(m_page, &CWebPage::sigLinkClicked, this, &CTabPage::slotOpenUrl);
    connect(m_page, &QWebEnginePage::loadProgress, this, &CTabPage::slotUrlProgress);
    connect(m_page, &CWebPage::sigCertificateRefused, this, &CTabPage::sslErrorHandler);

    QWebEngineSettings *settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setRange(0, 100);
    m_progressBar->setStyleSheet(
        QStringLiteral("QProgressBar {border: 2px solid grey;border-radius: 5px;text-align: center;} "
                       "QProgressBar::chunk {background-color: #05B8CC;width: 20px;}"));

    m_buttonRow = new QHBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_buttonRow);
    layout->addWidget(m_webView, 1);
    layout->addWidget(m_progressBar);
}

CTabPage::~CTabPage()
{
    // Views and pages go before their profile: the other order crashes at exit.
    delete m_webView;
    m_webView = nullptr;
    delete m_page;
    m_page = nullptr;
    delete m_profile;
    m_profile = nullptr;
}

void CTabPage::decorateButton(QPushButton *button, const QString &imagePath)
{
    const QPixmap image(imagePath);
    button->setIcon(QIcon(image));
    button->setIconSize(image.size());
    button->setFixedSize(180, 34);
    button->setStyleSheet(QStringLiteral("QPushButton{border-radius:5px; background:rgb(110, 190, 10); color:white;}"
                                         "QPushButton:hover{background:rgb(140, 220, 35);}"));
}

void CTabPage::setTipText(const QString &text)
{
    if (m_tipLabel)
        m_tipLabel->setText(text);
}

void CTabPage::slotUrlProgress(int progress)
{
    if (m_tipLabel) {
        if (progress < 20)
            m_tipLabel->setText(kLoadingText);
        else if (progress == 100)
            m_tipLabel->setText(kLoadedText);
    }
    m_progressBar->setValue(progress);
}

void CTabPage::slotOpenUrl(const QUrl &url)
{
    if (!WebAddress::isWebAddress(url))
        return;
    m_webView->load(url);
}

void CTabPage::slotFinishWeb(bool ok)
{
    Q_UNUSED(ok)
}

void CTabPage::sslErrorHandler(const QUrl &url, const QString &description)
{
    Q_UNUSED(url)
    Q_UNUSED(description)
}

QString CTabPage::pageHtml()
{
    return WebWait::toHtml(m_page);
}

int CTabPage::autoLogin(const QString &addressText)
{
    return AutoLogin::autoLogin(addressText, m_page);
}

void CTabPage::captureLoginName()
{
    PageRecognition::captureLoginName(*m_cookieJar, m_webView->url());
}

bool CTabPage::findAnswer(const QString &pageHtml, QString &question, QString &answer, int mode)
{
    CAnswerLookup lookup(WebAnswerFetchers::standard());
    connect(&lookup, &CAnswerLookup::sigTipText, this, &CTabPage::setTipText);
    QPointer<CWebPage> page(m_page);
    connect(&lookup, &CAnswerLookup::sigScrollTop, this, [page] {
        if (page)
            WebWait::runScript(page, PageScripts::scrollTo(0, 0));
    });
    return lookup.findAnswer(pageHtml, question, answer, mode);
}

void CTabPage::writeAnswer(const QString &answer)
{
    AnswerEntry::writeAnswer(m_page, answer);
}
