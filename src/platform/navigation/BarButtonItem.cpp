/*
 * Holds what a bar shows for one button. Each setter emits changed only when the value differs, so
 * a bar that listens refreshes just on real changes. trigger is the path a tap takes to the
 * action.
 */
#include "platform/navigation/BarButtonItem.h"

#include <QPointer>

BarButtonItem::BarButtonItem(const QString &title, QObject *parent)
    : QObject(parent)
    , m_title(title)
{
}

BarButtonItem::BarButtonItem(const QString &title, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_action(std::move(action))
{
}

void BarButtonItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

TextAttributes BarButtonItem::titleTextAttributes(State state) const
{
    return state == State::Selected ? m_selected : m_normal;
}

void BarButtonItem::setTitleTextAttributes(const TextAttributes &attributes, State state)
{
    TextAttributes &target = state == State::Selected ? m_selected : m_normal;
    if (target == attributes)
        return;
    target = attributes;
    emit changed();
}

void BarButtonItem::setTintColor(const QColor &color)
{
    if (m_tint == color)
        return;
    m_tint = color;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void BarButtonItem::setAction(std::function<void()> action)
{
    // Replacing the action emits nothing, because the bar does not show the action.
    m_action = std::move(action);
}

void BarButtonItem::trigger()
{
    // A disabled item ignores trigger completely: it runs no action and emits no triggered.
    if (!m_enabled)
        return;
    // The action may close the screen that owns this item.
    QPointer<BarButtonItem> self(this);
    if (m_action)
        m_action();
    // If the action destroyed this item, self is null and triggered is not emitted from a dead
    // object.
    if (self)
        emit triggered();
}
