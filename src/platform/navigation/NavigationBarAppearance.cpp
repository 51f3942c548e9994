/*
 * Keeps one application-wide pair of text attributes, one for bar titles and one for bar buttons;
 * each setter emits changed only when the value really differs, while reset always emits.
 */
#include "platform/navigation/NavigationBarAppearance.h"

NavigationBarAppearance &NavigationBarAppearance::shared()
{
    // A function-local static, built on the first call and returned by reference from then on.
    static NavigationBarAppearance appearance;
    return appearance;
}

void NavigationBarAppearance::setTitleTextAttributes(const TextAttributes &attributes)
{
    if (m_title == attributes)
        return;
    m_title = attributes;
    emit changed();
}

void NavigationBarAppearance::setBarButtonTextAttributes(const TextAttributes &attributes)
{
    if (m_button == attributes)
        return;
    m_button = attributes;
    emit changed();
}

void NavigationBarAppearance::reset()
{
    m_title = {};
    m_button = {};
    emit changed();
}
