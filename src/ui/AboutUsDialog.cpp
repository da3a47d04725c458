#include "ui/AboutUsDialog.h"

#include "core/Settings.h"
#include "widget/CommonServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

AboutUsDialog::AboutUsDialog(const Settings &settings, CommonServices &common, QWidget *parent) : QDialog(parent)
{
    setWindowIcon(QIcon(QStringLiteral(":/image/title/about.png")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    CommonServices::setBackgroundColor(this, 254, 254, 254);
    setWindowTitle(settings.windowTitle());
    resize(380, 200);

    m_titleLabel = new QLabel(settings.windowTitle(), this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_sloganLabel = new QLabel(QStringLiteral("方便 快捷 人性化"), this);
    m_versionLabel = new QLabel(QStringLiteral("程序版本:%1").arg(versionOf(settings.windowTitle())), this);
    m_versionLabel->setTextFormat(Qt::PlainText);
    m_developerLabel = new QLabel(QStringLiteral("开发商:Marrowby软件工作室"), this);
    // The address comes from the settings file: escaped, so it stays one link whatever it holds.
    const QString site = settings.homePage().toHtmlEscaped();
    m_siteLabel = new QLabel(QStringLiteral("软件官网:<a href = \"%1\">%1</a>").arg(site), this);
    m_siteLabel->setTextFormat(Qt::RichText);
    m_siteLabel->setOpenExternalLinks(false);
    m_siteLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_siteLabel, &QLabel::linkActivated, this,
            [&common](const QString &link) { common.openAddress(QUrl(link)); });
    m_pictureLabel = new QLabel(this);
    const QPixmap picture(QStringLiteral(":/image/soft.png"));
    m_pictureLabel->setPixmap(picture);
    m_pictureLabel->setFixedSize(picture.size());
    m_closeButton = new QPushButton(QStringLiteral("ok"), this);
    m_closeButton->setFixedSize(75, 25);
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton{border-radius:5px; background:rgb(123, 178, 57); "
                                                "color:white;}QPushButton:hover{background:rgb(140, 220, 35);}"));
    connect(m_closeButton, &QPushButton::clicked, this, &AboutUsDialog::hide);

    QFont titleFont(QStringLiteral("微软雅黑"), 14);
    titleFont.setWeight(QFont::Bold);
    m_titleLabel->setFont(titleFont);
    QFont sloganFont = m_sloganLabel->font();
    sloganFont.setWeight(QFont::Bold);
    m_sloganLabel->setFont(sloganFont);
    for (QLabel *label : {m_titleLabel, m_sloganLabel, m_versionLabel, m_developerLabel, m_siteLabel})
        label->setStyleSheet(QStringLiteral("color:rgb(30,170,60);"));
    m_sloganLabel->setContentsMargins(0, 0, 0, 40);

    auto *textColumn = new QVBoxLayout;
    textColumn->addWidget(m_titleLabel);
    textColumn->addWidget(m_sloganLabel);
    textColumn->addWidget(m_versionLabel);
    textColumn->addWidget(m_developerLabel);
    textColumn->addWidget(m_siteLabel);
    textColumn->addStretch();
    textColumn->setContentsMargins(0, 15, 0, 0);

    auto *topRow = new QHBoxLayout;
    topRow->addLayout(textColumn);
    topRow->addWidget(m_pictureLabel);
    topRow->setSpacing(0);
    topRow->setContentsMargins(40, 0, 20, 10);

    auto *bottomRow = new QHBoxLayout;
    bottomRow->addStretch();
    bottomRow->addWidget(m_closeButton);
    bottomRow->setSpacing(0);
    bottomRow->setContentsMargins(0, 0, 30, 20);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topRow);
    layout->addLayout(bottomRow);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}

QString AboutUsDialog::versionOf(const QString &title)
{
    const qsizetype at = title.indexOf(QLatin1Char('V'));
    return at < 0 ? title : title.mid(at);
}

void AboutUsDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
    QDialog::mousePressEvent(event);
}

void AboutUsDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void AboutUsDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
