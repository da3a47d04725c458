#pragma once

#include <QString>

// Where the program keeps its files. Portable: one folder holds everything (--home, or the executable's folder
// when it holds the settings file and can be written, as in the build tree). Installed: the settings and marker
// files in the user's config folder, what the program writes in the user's data folder, and the read-only shipped
// files in "../share/quillfinch" beside the executable's folder.
class ProgramFolder
{
public:
    enum class Mode
    {
        Portable,
        Installed,
    };

    // Picks the layout for this run from the --home value (empty when not given) and the executable's folder.
    static void choose(const QString &homeOption, const QString &executableFolder);
    // Portable in this folder (--home, tests).
    static void setPath(const QString &folder);
    // Installed in these folders.
    static void setInstalled(const QString &settingsFolder, const QString &dataFolder, const QString &sharedFolder);

    static Mode mode();
    // The folder of "cxauto.xdv" and the marker files "debug" and "dbgview".
    static QString settingsFolder();
    // The folder of "image/", the dated logs, "MailLog.txt" and the page-source library.
    static QString dataFolder();
    static QString settingsFile(const QString &name);
    static QString dataFile(const QString &name);
    // A file the program ships read-only (the default settings, the decoding page). A portable folder's own copy
    // wins, so a portable folder of an installed program can still bring its own.
    static QString shippedFile(const QString &name);

    // "<executable folder>/../share/quillfinch": an unpacked package works from any root.
    static QString sharedFolderBeside(const QString &executableFolder);
    // "<user config folder>/QuillfinchS" and "<user data folder>/QuillfinchS", beside the key and the database.
    static QString userSettingsFolder();
    static QString userDataFolder();

    // Installed: makes both folders the user's alone and, on the first start, copies the shipped default settings
    // there (never over an existing file). Portable: nothing to do. False, with the reason, when a folder cannot
    // be made; a missing shipped file is left to the settings check.
    static bool prepare(QString *why = nullptr);

private:
    static Mode s_mode;
    static QString s_settings;
    static QString s_data;
    static QString s_shared;
};
