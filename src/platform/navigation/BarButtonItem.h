#pragma once

#include "platform/style/TextAttributes.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

// A button of a navigation bar: a text (a word or an icon glyph), its text
// attributes per state, a tint and an action. The bar that shows the item
// follows its changes.
class BarButtonItem : public QObject
{
    Q_OBJECT
public:
    enum class State { Normal, Selected };

    explicit BarButtonItem(const QString &title = {}, QObject *parent = nullptr);
    BarButtonItem(const QString &title, std::function<void()> action, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // Attributes of the state; the bar uses the normal state's when it
    // draws the item.
    TextAttributes titleTextAttributes(State state = State::Normal) const;
    void setTitleTextAttributes(const TextAttributes &attributes, State state = State::Normal);

    // The colour of the text when its attributes give none; invalid: the bar's.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    void setAction(std::function<void()> action);
    // Runs the action (as a tap does) and emits triggered.
    void trigger();

signals:
    void changed();
    void triggered();

private:
    QString m_title;
    TextAttributes m_normal;
    TextAttributes m_selected;
    QColor m_tint;
    bool m_enabled = true;
    std::function<void()> m_action;
};
