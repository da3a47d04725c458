#include "ui/TitleBar.h"

#include "ui/PushButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TitleBar::TitleBar(QWidget *parent) : QWidget(parent)
{
    m_titleLabel = new QLabel(this);
    m_titleLabel->setStyleSheet(QStringLiteral("color:white;"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_minButton = new PushButton(QStringLiteral(":/image/sysButton/min_button.png"), this);
    m_closeButton = new PushButton(QStringLiteral(":/image/sysButton/close_button.png"), this);
    m_minButton->setToolTip(QStringLiteral("最小化"));
    m_closeButton->setToolTip(QStringLiteral("关闭"));

    connect(m_minButton, &PushButton::clicked, this, &TitleBar::sigShowMin);
    connect(m_closeButton, &PushButton::clicked, this, &TitleBar::sigClose);

    auto *row = new QHBoxLayout;
    row->addWidget(m_titleLabel, 0, Qt::AlignRight);
    row->addStretch();
    row->addWidget(m_minButton, 0, Qt::AlignTop);
    row->addWidget(m_closeButton, 0, Qt::AlignTop);
    row->setSpacing(0);
    row->setContentsMargins(12, 0, 5, 0);

    auto *column = new QVBoxLayout(this);
    column->addLayout(row);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    setFixedHeight(20);
}

void TitleBar::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

QString TitleBar::title() const
{
    return m_titleLabel->text();
}
