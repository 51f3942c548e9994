/*
 * Holds what a screen shows in the bar (title, left and right button, back-button flag) and
 * reports every change through the single changed signal. Each setter emits only on a real change,
 * and watch forwards a button's own changes and its destruction to that signal.
 */
#include "platform/navigation/NavigationItem.h"

#include "platform/navigation/BarButtonItem.h"

NavigationItem::NavigationItem(QObject *parent)
    : QObject(parent)
{
}

void NavigationItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::watch(BarButtonItem *item)
{
    if (!item)
        return;
    // A button that has no owner is owned by this item, so it lives as long as the item at least.
    if (!item->parent())
        item->setParent(this);
    // Unique connections let the same button serve as both left and right, or be set again,
    // without doubling the signals.
    connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
    connect(item, &QObject::destroyed, this, &NavigationItem::changed, Qt::UniqueConnection);
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    if (m_left == item)
        return;
    // When the old left button is also the right one, it stays connected, since the right slot
    // still needs its signals; setRightBarButtonItem follows the same rule.
    if (m_left && m_left != m_right)
        disconnect(m_left, nullptr, this, nullptr);
    m_left = item;
    watch(item);
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    if (m_right == item)
        return;
    if (m_right && m_right != m_left)
        disconnect(m_right, nullptr, this, nullptr);
    m_right = item;
    watch(item);
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    if (m_hidesBackButton == hides)
        return;
    m_hidesBackButton = hides;
    emit changed();
}
