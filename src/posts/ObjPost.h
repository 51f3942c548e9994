#pragma once

#include "posts/ObjPostMeta.h"
#include "posts/PostDictionary.h"

#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <optional>

// The post record over one PostDictionary: typed getters with fixed
// fallbacks and the reader's per-post actions. The record never changes its
// dictionary and every getter reads it anew. A plain value: cheap to copy
// (the dictionary is shared implicitly).
//
// Texts that are missing read as a null QString ("nothing"); a text key
// given as a number reads as its decimal text; any other kind (null, bool,
// containers) reads as nothing.
//
// Per-reader state lives in the preference store: "like_list" and
// "fav_list" hold the ids (as numbers) of the posts liked and favourited, in
// the order of the actions. Likes and visits are told to the site by
// fire-and-forget requests whose replies are never read. A post whose id is
// 0 or less is never liked, favourited or counted as visited.
class ObjPost
{
public:
    ObjPost() = default;
    explicit ObjPost(const PostDictionary &dic)
        : m_dic(dic)
    {
    }

    void setDic(const PostDictionary &dic) { m_dic = dic; }
    PostDictionary dic() const { return m_dic; }

    // ---- Getters ----
    // The integer value of "id" (0 when missing).
    int getID() const;
    QString getTitle() const; // "Post_title"
    QString getContent() const; // "Post_content"
    QString getAuthor() const; // "Post_author"
    // "Post_pic"; nothing when missing, null, "" or not a text.
    QString getIndexImage() const;
    // getIndexImage() as a URL escaped leniently (escapePictureUrl); an
    // empty QUrl when the post has no picture.
    QUrl getIndexImageUrl() const;
    // "Post_date" (read as "yyyy-MM-dd HH:mm:ss", Gregorian, in the device's
    // time zone) as the short Persian date without time; an empty text when
    // the date is missing, not a text or unreadable.
    QString getPersianTime() const;
    // Always "".
    QString getCatsTitle() const;
    QString getPostLink() const; // "Post_link"
    // The integer value of "post_like".
    int getLikeCount() const;
    // "post_visit" ("" means no count).
    QString getVisitCount() const;

    // ---- Custom fields ----
    // The post's custom fields in order, each with its sale terms; empty
    // when "Custom_fields" is not a list. Elements that are not objects are
    // skipped.
    QList<ObjPostMeta> getMeta() const;
    // The sale terms under "zolvex_post_option" → "meta_sale" → metaKey:
    // open to subscribers when the entry's "vip" is 1.
    bool isVIP(const QString &metaKey) const;
    // The single-purchase price when the entry's "single" is not 0 (its
    // "price", 0 when missing); otherwise 0.
    int isSingle(const QString &metaKey) const;
    // The first "music" or "video" field, or none.
    std::optional<ObjPostMeta> getIndexMedia() const;

    // ---- Per-reader actions ----
    // Whether the id is in "like_list" (compared by integer value).
    bool isLiked() const;
    // Adds the id to "like_list" and sends the like request; nothing when the
    // post is already liked.
    void LikePost() const;
    // Removes every copy of the id (by integer value) from "like_list" and
    // sends the unlike request; nothing when the post is not liked.
    void RemoveLikePost() const;
    bool isFaved() const;
    // Adds the id to "fav_list" (no request); nothing when already there.
    void FavPost() const;
    // Removes every copy of the id from "fav_list" (no request).
    void RemoveFavPost() const;
    // Tells the site about one visit, unless the setting
    // "txt_post_meta_visit" is the empty text.
    void addVisitCount() const;

    // Whether the id can be liked, favourited or counted (greater than 0).
    bool hasUsableId() const { return getID() > 0; }

    // ---- Shared helpers ----
    // A picture URL text made into a URL: characters that may not stand in a
    // URL (spaces, non-ASCII letters, ...) become percent escapes of their
    // UTF-8 bytes, while a "%" that starts a valid "%XX" escape is kept, so
    // an escaped URL is not escaped twice. An empty text gives an empty URL.
    static QUrl escapePictureUrl(const QString &text);
    // The text form of a dictionary value read as a text (see above).
    static QString textValue(const QJsonValue &value);

private:
    static bool listContains(const QString &key, int id);
    static bool removeFromList(const QString &key, int id);
    static void appendToList(const QString &key, int id);
    static void sendLike(int like, int id);

    PostDictionary m_dic;
};
Q_DECLARE_METATYPE(ObjPost)
