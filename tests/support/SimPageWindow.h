#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineProfile>
#include <QWidget>

class QWebEnginePage;
class QWebEngineView;

// A frameless window over the whole screen whose web view shows simulator pages logged in as one account, so that
// page coordinates are screen coordinates: the page the worker's tests and benchmark apply on.
class SimPageWindow
{
public:
    SimPageWindow(const QString &title, const QString &simBase, const QString &account);

    // Shown and active.
    bool show();
    // Loads the address and waits until it has loaded.
    bool load(const QUrl &address);
    // The script's result; invalid when it gave none in time.
    QVariant runScript(const QString &script);
    // Writes the answer into the trial page's answer box.
    bool fillAnswer(const QString &answer);
    // Waits until the screen shows the page's orange apply button around this point: the page is on the screen
    // before the worker's first photograph.
    static bool waitForApplyButton(const QPoint &at);
    QWebEnginePage *page() const { return m_page; }
    QWidget &window() { return m_window; }

private:
    // Before the window, so that the view and its page go first.
    QWebEngineProfile m_profile;
    QWidget m_window;
    QWebEngineView *m_view = nullptr;
    QWebEnginePage *m_page = nullptr;
};
