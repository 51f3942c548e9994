#pragma once

#include <QString>

// The settings facade: made anew at each use over the stored documents.
class AppSetting
{
public:
    // Cookie keeping: all cookies of the shared store archived under
    // "cookies", and put back from there.
    void saveCookies() const;
    void loadCookies() const;
};
