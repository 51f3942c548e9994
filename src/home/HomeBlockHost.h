#pragma once

#include "posts/PostDictionary.h"

#include <QJsonValue>
#include <QSize>
#include <QString>

#include <optional>

class NavigationController;
class QObject;

// What a home block asks of the screen that shows it (the main page): the
// operations its taps run, the navigation controller it pushes on, and the
// size of the screen it sizes itself by. Blocks hold their host weakly
// (HomeBlockHostPointer), through the host's object; everything runs on the
// main thread.
class HomeBlockHost
{
public:
    // The content actions of the blocks' items, by their codes as the site
    // sends them.
    enum class ContentAction { Post = 1, Category = 2, Link = 3 };
    // The action of a code as the site sends it; nothing for any other code
    // (such an item does nothing).
    static std::optional<ContentAction> contentActionOf(int code)
    {
        switch (code) {
        case int(ContentAction::Post):
            return ContentAction::Post;
        case int(ContentAction::Category):
            return ContentAction::Category;
        case int(ContentAction::Link):
            return ContentAction::Link;
        default:
            return std::nullopt;
        }
    }

    virtual ~HomeBlockHost() = default;

    // The post screen with the post's dictionary.
    virtual void goByPostDic(const PostDictionary &dic) = 0;
    // A block's content action: a post by id, a category's post list or a
    // web link. title is the tapped item's title, which a category's list
    // shows until the category's own name is known.
    virtual void doContentAction(ContentAction action, const QJsonValue &value, const QString &title) = 0;
    // The controller the host's screens are pushed on; nullptr while the
    // host is on none.
    virtual NavigationController *navigationController() const = 0;
    // The size of the screen the host is shown on.
    virtual QSize screenSize() const = 0;
    // The object whose lifetime is the host's.
    virtual QObject *hostObject() = 0;

protected:
    HomeBlockHost() = default;
    HomeBlockHost(const HomeBlockHost &) = default;
    HomeBlockHost &operator=(const HomeBlockHost &) = default;
};
