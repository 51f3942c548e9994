#pragma once

#include "platform/style/TextAttributes.h"

#include <QObject>

// The look shared by every navigation bar of the application: the title's
// text attributes and the normal-state text attributes of every bar button.
// Bars already shown follow a change; a bar's own settings and an item's own
// attributes win over these.
class NavigationBarAppearance : public QObject
{
    Q_OBJECT
public:
    static NavigationBarAppearance &shared();

    TextAttributes titleTextAttributes() const { return m_title; }
    void setTitleTextAttributes(const TextAttributes &attributes);

    TextAttributes barButtonTextAttributes() const { return m_button; }
    void setBarButtonTextAttributes(const TextAttributes &attributes);

    // Back to no shared look (tests).
    void reset();

signals:
    void changed();

private:
    NavigationBarAppearance() = default;

    TextAttributes m_title;
    TextAttributes m_button;
};
