#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class CConfig;

// Category ids picked in this run of the program, one entry per pick; never cleared. Their count per id is the
// page number of that category's next pick.
extern QStringList usedCategoryIds;
// Successful applications of the random automatic trial since the program started.
extern int randomSuccessCount;

// Picks the random trial's next category page from the chosen categories, and drops a category whose trials
// are over from the choice and from the settings file.
class CategoryPick
{
public:
    struct Pick
    {
        QString entry; // the chosen category entry, name "&" id
        QString id;
        int page = 0;
        QString address;
    };

    // The text after the first "&"; the whole entry when it has none.
    static QString categoryId(const QString &entry);
    // The list address template with every "%pageid%" and then every "%speid%" filled in.
    static QString pageAddress(const QString &addressTemplate, const QString &id, int page);
    // Entry random mod n of the chosen list; its id is appended to used, and the page is the number of picks of
    // that id so far. Nothing when no category is chosen.
    static std::optional<Pick> pick(const QStringList &chosen, QStringList &used, const QString &addressTemplate,
                                    quint32 random);

    // Removes the first chosen entry equal to entry, rewrites the deid group from what is left and reads the
    // settings again. True when no category is left; the group is then gone from the file.
    static bool dropCategory(CConfig &config, const QString &entry);
};
