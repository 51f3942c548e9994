#pragma once

#include "platform/navigation/BarButtonItem.h"

#include <QObject>
#include <QPointer>
#include <QString>

// What a screen shows in the navigation bar while it is on top: its title
// and its left and right buttons. An item given without a parent becomes a
// child of this navigation item.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    BarButtonItem *leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(BarButtonItem *item);
    BarButtonItem *rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(BarButtonItem *item);

    // The back button shows, on a screen above the first, when there is no
    // left item and it is not hidden.
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

signals:
    // Any change, including a change of one of the two items.
    void changed();

private:
    void watch(BarButtonItem *item);

    QString m_title;
    QPointer<BarButtonItem> m_left;
    QPointer<BarButtonItem> m_right;
    bool m_hidesBackButton = false;
};
