#include "widget/CommonServices.h"

#include "core/ProgramFolder.h"
#include "core/Settings.h"
#include "core/WebAddress.h"
#include "persistence/ResultDatabase.h"
#include "platform/Platform.h"

#include <QDebug>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

CommonServices::CommonServices(Platform &platform, QObject *parent) : QObject(parent), m_platform(platform) {}

int CommonServices::messageBox(const QString &title, const QString &richText, QWidget *parent)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setStyleSheet(QStringLiteral("background-color:white"));
    box.setTextFormat(Qt::RichText);
    box.setText(richText);
    box.addButton(QStringLiteral("确定"), QMessageBox::ActionRole);
    return box.exec();
}

void CommonServices::setBackgroundColor(QWidget *widget, int red, int green, int blue)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(red, green, blue)));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

bool CommonServices::openFolderAccess()
{
    return m_platform.openFolderAccess(ProgramFolder::dataFolder());
}

bool CommonServices::raiseWindowByTitle(const QString &title)
{
    return m_platform.raiseWindowByTitle(title);
}

QString CommonServices::foregroundWindowTitle()
{
    return m_platform.foregroundWindowTitle();
}

QString CommonServices::foregroundProcessName()
{
    return m_platform.foregroundProcessName();
}

bool CommonServices::openAddress(const QUrl &address)
{
    // The desktop would start whatever program a scheme names: only web addresses leave the program.
    if (!WebAddress::isWebAddress(address))
        return false;
    return m_platform.openAddress(address);
}

Settings *CommonServices::createSettings(QObject *owner)
{
    auto *settings = new Settings(ProgramFolder::settingsFolder(), m_platform, owner);
    if (!settings->fileExists()) {
        qDebug() << "配置文件不存在";
        QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"),
                        QStringLiteral("<font color=red size=5>程序文件缺少,请重新安装程序</font>"));
        box.setTextFormat(Qt::RichText);
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.exec();
        delete settings;
        return nullptr;
    }
    return settings;
}

bool CommonServices::openDatabase()
{
    if (ResultDatabase::openDatabase(ResultDatabase::defaultAppDataFolder(), ProgramFolder::dataFolder()))
        return true;
    qDebug() << "数据文件缺少";
    messageBox(QStringLiteral("提示"),
               QStringLiteral("<font color=red size=4><b>程序因计算机权限无法安装，请联系</BR>客服QQ:%1解决</b></font>")
                   .arg(kServiceContact),
               nullptr);
    return false;
}

void CommonServices::purgeOldRecords()
{
    ResultDatabase::purgeOldRecords();
}
