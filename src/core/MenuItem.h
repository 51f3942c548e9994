#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One item of the side menus: {"Menu", "Type", "Title", "icon", "Metadata",
// "required_login"}. Items of "Type" 1 and 2 are whole post dictionaries
// with these keys beside the post's own (object()). A value of the wrong
// kind reads as missing.
class MenuItem
{
public:
    // What an item does, by its "Type"; any other value does nothing.
    enum class Kind {
        Post = 1, // the item itself is the post to open
        PostAlias = 2, // the same as Post
        Link = 3,
        PhoneCall = 4,
        TextMessage = 5,
        Search = 6,
        ShareApp = 7,
        Quit = 8,
        Category = 9,
        Downloads = 10,
        PlayedFiles = 11,
        Subscription = 12,
        Favourites = 13,
    };

    MenuItem() = default;
    // Anything that is not an object gives an empty item.
    explicit MenuItem(const QJsonValue &value);

    bool isValid() const { return m_valid; }
    QJsonObject object() const { return m_object; }

    // The menu the item belongs to: the integer value of "Menu".
    int menu() const;
    // What the item does (1 to 13): the integer value of "Type".
    int type() const;
    // The same as a kind (a value outside 1 to 13 names no kind).
    Kind kind() const { return static_cast<Kind>(type()); }
    // Whether the item is a whole post dictionary (Post or PostAlias).
    bool isPost() const { return kind() == Kind::Post || kind() == Kind::PostAlias; }
    // "" when missing or not a text.
    QString title() const;
    // URL of the item's picture; "" when missing, null or not a text.
    QString icon() const;
    // The link, phone number or category id, as stored (text or number).
    QJsonValue metadata() const;
    // Whether only a logged-in user sees the item: "required_login" present,
    // not null, with the integer value 1.
    bool requiresLogin() const;

private:
    QJsonObject m_object;
    bool m_valid = false;
};
