#pragma once

#include "LogCapture.h"
#include "ProgramFolderFixture.h"
#include "TrialSimProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <memory>

class Settings;
class WebTab;

// What the trial-tab tests share: a program folder pointed at the simulator with automatic login on, the result
// database, the recording OS layer with the program in front, the captured log, and a test window that holds a tab
// with the tool bar's two labels.
class TrialTabFixture
{
public:
    static inline const QString kTitle = QStringLiteral("QuillfinchTabs");

    struct Record
    {
        QString title;
        QString address;
        QString state;
    };

    TrialTabFixture();
    ~TrialTabFixture();

    // Once per test program: the simulator (with these further arguments), the settings it wrote, the database
    // and the log capture.
    bool start(QString *error, const QStringList &simArguments = {});
    // Before each test: the settings as the simulator wrote them, no applications in the simulator or in tbUser, the
    // program in front, the log empty.
    bool reset();
    // A window like the main window's tab page holding the tab, the labels handed over.
    void show(WebTab *tab);
    // Shows the window and calibrates the random walk's grid (postion%1%2/zhi_*) on the simulator's list page as
    // the tab shows it, so that each cell's point lies on its item; the tab's grid is taken from the settings.
    // False when the window did not show.
    bool calibrateGrid(WebTab *tab);
    // Deletes the window, its tab and any settings dialog a failure opened.
    void clear();

    QWidget *window() const { return m_window.get(); }
    QLabel *countLabel() const { return m_countLabel; }
    QLabel *tipLabel() const { return m_tipLabel; }
    FakePlatform &platform() { return m_folder.platform(); }
    CommonServices &common() { return m_folder.common(); }
    // The settings file the simulator wrote, read as the program reads it; the tabs are made with them.
    Settings &settings() { return m_folder.settings(); }
    TrialSimProcess &sim() { return *m_sim; }

    // The first trial in the state (and item-page shape, when given).
    QJsonObject trial(const QString &state, const QString &shape = {}) const;
    // The category of the first open trial with a plain item page, as the chooser stores its id.
    QString plainTrialCategory() const;
    // The random run's choice as the chooser stores it, this category alone.
    void chooseOnly(const QString &category);
    static QStringList log() { return LogCapture::lines(); }
    // Waits until the log holds count lines containing the text.
    static bool waitForLog(const QString &text, int count = 1, int timeoutMs = 40000)
    {
        return LogCapture::waitFor(text, count, timeoutMs);
    }
    static QList<Record> records();
    // Opens the list page's item in the grid cell at the screen point, as a real click on it would (the random
    // tab's calibrated grid).
    void openGridItem(WebTab *tab, const QPoint &point);
    static int settingsDialogs();

private:
    ProgramFolderFixture m_folder;
    std::unique_ptr<TrialSimProcess> m_sim;
    QJsonArray m_trials;
    std::unique_ptr<QWidget> m_window;
    QLabel *m_countLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
};
