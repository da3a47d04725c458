#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class Platform;
class Settings;
class QWidget;

// Small desktop services many parts share: the standard message box, window colours, the program folder's
// write access, the foreground window and raising a window, and the configuration and database start-up steps.
class CommonServices : public QObject
{
    Q_OBJECT

public:
    explicit CommonServices(Platform &platform, QObject *parent = nullptr);

    Platform &platform() const { return m_platform; }

    // A white message box with one "确定" button; runs modally.
    static int messageBox(const QString &title, const QString &richText, QWidget *parent);
    static void setBackgroundColor(QWidget *widget, int red = 119, int green = 157, int blue = 238);
    bool openFolderAccess();
    bool raiseWindowByTitle(const QString &title);
    QString foregroundWindowTitle();
    QString foregroundProcessName();
    bool openAddress(const QUrl &address);

    // The settings of the program folder, owned by owner and not read yet; none (after the "错误" box) when the
    // settings file is missing.
    Settings *createSettings(QObject *owner);
    // Opens the result database. False (after the "提示" box) when it can be opened nowhere.
    bool openDatabase();
    void purgeOldRecords();

private:
    Platform &m_platform;
};
