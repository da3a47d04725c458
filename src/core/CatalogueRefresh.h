#pragma once

#include <QString>

#include <functional>

class QObject;
class Settings;

// The category catalogue ("main/renew"): a catalogue page's category groups written into the settings file.
class CatalogueRefresh
{
public:
    // Writes the category groups of a catalogue page under species/typename%1 from 0 on (higher keys already in
    // the file stay) and reads the catalogue list again. Returns the number of groups written; 0 leaves the
    // stored catalogue untouched.
    static int store(Settings &settings, const QString &html);

    // Fetches a page and calls back with its text (empty when none came), unless the context has gone by then.
    using Fetch = std::function<void(const QString &address, QObject *context, std::function<void(const QString &)>)>;
    // With "main/renew" at 1, fetches the first catalogue page and stores its groups when it comes, without
    // waiting for it (nothing when the settings have gone by then); the settings announce the new catalogue.
    // Nothing happens otherwise.
    static void renewIfAsked(Settings &settings, const Fetch &fetch);
};
