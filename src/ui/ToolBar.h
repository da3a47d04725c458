#pragma once

#include <QList>
#include <QWidget>

class ToolButton;
class QLabel;
class CommonServices;
class Settings;

// The tool bar: icon buttons that open the program's dialogs, and the counts, tip and mouse-position lines
// that the main window hands to the trial tabs.
class ToolBar : public QWidget
{
    Q_OBJECT

public:
    // What a tool button opens.
    enum class Page
    {
        Explain,
        Reseller,
        Settings,
        Prize,
        Statistics,
        About
    };

    ToolBar(Settings &settings, CommonServices &common, QWidget *parent = nullptr);

    QList<ToolButton *> buttons() const { return m_buttons; }
    QLabel *countLabel() const { return m_countLabel; }
    QLabel *tipLabel() const { return m_tipLabel; }
    QLabel *posLabel() const { return m_posLabel; }

public slots:
    // Opens a new instance of the dialog of the button at this position ("0" is the first).
    void slotTurnPage(const QString &position);

private:
    QList<ToolButton *> m_buttons;
    QList<Page> m_pages;
    Settings &m_settings;
    CommonServices &m_common;
    QLabel *m_countLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    QLabel *m_posLabel = nullptr;
};
