#include "ui/ToolBar.h"

#include "core/Settings.h"
#include "persistence/ResultDatabase.h"
#include "ui/AboutUsDialog.h"
#include "ui/HelpDialog.h"
#include "ui/PrizePanel.h"
#include "ui/ResellerDialog.h"
#include "ui/StatisticsDialog.h"
#include "ui/ToolButton.h"
#include "widget/CommonServices.h"
#include "widget/SettingsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalMapper>
#include <QVBoxLayout>

namespace {

struct ToolEntry
{
    ToolBar::Page page;
    const char *picture;
    const char *text;
};

} // namespace

ToolBar::ToolBar(Settings &settings, CommonServices &common, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_common(common)
{
    static const ToolEntry entries[] = {
        {Page::Explain, ":/image/title/explain.png", "使用介绍"},
        {Page::Reseller, ":/image/title/daili.png", "代理合作"},
        {Page::Settings, ":/image/title/set.png", "功能设置"},
        {Page::Prize, ":/image/title/jiang.png", "有奖参与"},
        {Page::Statistics, ":/image/title/stats.png", "统计"},
        {Page::About, ":/image/title/about.png", "关于软件"},
    };

    auto *mapper = new QSignalMapper(this);
    auto *layout = new QHBoxLayout(this);
    for (const ToolEntry &entry : entries) {
        if (entry.page == Page::Reseller && settings.showResellerButton() != 1)
            continue;
        auto *button = new ToolButton(QString::fromUtf8(entry.picture), this, 70);
        button->setText(QString::fromUtf8(entry.text));
        button->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
        connect(button, &ToolButton::myToolClicked, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(button, QString::number(m_buttons.size()));
        layout->addWidget(button, 0, Qt::AlignTop);
        m_buttons.append(button);
        m_pages.append(entry.page);
    }
    connect(mapper, &QSignalMapper::mappedString, this, &ToolBar::slotTurnPage);

    m_countLabel = new QLabel(
        QStringLiteral("<font size=5>成功次数:%1 失败次数:0</font>").arg(ResultDatabase::dailySuccess().value_or(0)),
        this);
    m_tipLabel = new QLabel(this);
    m_posLabel = new QLabel(this);
    auto *lines = new QVBoxLayout;
    lines->addWidget(m_countLabel, 0, Qt::AlignLeft);
    lines->addWidget(m_tipLabel, 0, Qt::AlignLeft);
    lines->addWidget(m_posLabel, 0, Qt::AlignLeft);
    lines->setContentsMargins(0, 0, 0, 0);

    layout->addStretch();
    layout->addLayout(lines);
    for (int i = 0; i < 4; ++i)
        layout->addStretch();
    layout->setContentsMargins(0, 0, 0, 0);
    setFixedHeight(70);
}

void ToolBar::slotTurnPage(const QString &position)
{
    bool ok = false;
    const int index = position.toInt(&ok);
    if (!ok || index < 0 || index >= m_pages.size())
        return;

    QDialog *dialog = nullptr;
    switch (m_pages.at(index)) {
    case Page::Explain:
        dialog = new HelpDialog(m_common, this);
        dialog->setWindowTitle(QStringLiteral("使用说明"));
        break;
    case Page::Reseller:
        dialog = new ResellerDialog(m_common, this);
        dialog->setWindowTitle(QStringLiteral("代理合作"));
        break;
    case Page::Settings:
        dialog = new SettingsDialog(m_settings, m_common.platform(), this);
        dialog->setWindowTitle(QStringLiteral("功能设置"));
        break;
    case Page::Prize:
        // The prize panel sets its own title.
        dialog = new PrizePanel(m_settings, m_common, this);
        break;
    case Page::Statistics:
        dialog = new StatisticsDialog(m_common, this);
        dialog->setWindowTitle(QStringLiteral("统计"));
        break;
    case Page::About:
        dialog = new AboutUsDialog(m_settings, m_common, this);
        dialog->setWindowTitle(QStringLiteral("关于软件"));
        break;
    }
    dialog->show();
}
