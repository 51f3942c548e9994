#pragma once

#include <QString>

// The map component's class-level settings. The service key is handed over
// once at launch, before any map is made; it is never logged.
class MapComponent
{
public:
    static bool provideApiKey(const QString &key); // false when a key was given before
    static bool hasApiKey();
    static QString apiKey();
};
