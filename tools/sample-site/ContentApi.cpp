/*
 * Answers the sample site's content and reporting routes from a ContentStore that it references
 * but does not own. addRoutes binds each handler through lambdas that capture this, so the
 * ContentApi must outlive the router's use of them. Handlers read the request's "in" object or its
 * form fields, ask the store, and wrap the answer as JSON carrying the request's origin. Failures
 * share one {"success": false, "error"} shape. The comment listing and the older query API both
 * page by skipping LastCount items and taking Count.
 */
#include "ContentApi.h"

#include "JsonValues.h"
#include "PostQuery.h"

#include <QByteArray>
#include <QJsonArray>

namespace
{

QJsonArray toArray(const std::vector<QJsonObject> &posts)
{
    QJsonArray out;
    for (const QJsonObject &post : posts)
        out.append(post);
    return out;
}

SiteReply failure(const QString &message, const std::string &origin)
{
    return SiteReply::json(
        QJsonObject { { QStringLiteral("success"), false }, { QStringLiteral("error"), message } }, origin);
}

// The one message used by like, visit and comment when the post id is unknown.
const QString PostMissing = QStringLiteral("نوشته پیدا نشد");

} // namespace

void ContentApi::addRoutes(Router &router)
{
    router.addAction("setting", "GET", "setting", [this](const SiteRequest &r) { return setting(r); });
    router.addAction("appost", "GET", "appost", [this](const SiteRequest &r) { return appost(r); });
    router.addAction("cats", "GET", "cats", [this](const SiteRequest &r) { return cats(r); });
    router.addAction("gcomments", "GET", "gcomments", [this](const SiteRequest &r) { return getComments(r); });
    router.addAction("scomments", "GET", "scomments", [this](const SiteRequest &r) { return sendComment(r); });
    router.addAction(
        "upload", "POST", "zolvex_upload_base64", [this](const SiteRequest &r) { return uploadPicture(r); });
    // The four older query kinds share one handler, which tells them apart by name.
    for (const char *kind : { "gpost", "apost", "gpostcat", "search" }) {
        const std::string name = kind;
        // The name is captured by value because the loop's string ends with each pass.
        router.addAction(name, "GET", name, [this, name](const SiteRequest &r) { return olderQuery(r, name); });
    }
    router.addPath(
        "post/get", "POST", "/wp-json/zolvex/api/v1/post/get", [this](const SiteRequest &r) { return postGet(r); });
    router.addPath(
        "post/like", "POST", "/wp-json/zolvex/api/v1/post/like", [this](const SiteRequest &r) { return postLike(r); });
    router.addPath("post/visit", "POST", "/wp-json/zolvex/api/v1/post/visit",
        [this](const SiteRequest &r) { return postVisit(r); });
    router.addPath("newav", "POST", "/api/newav", [this](const SiteRequest &r) { return installReport(r); });
    router.addPath(
        "get_ios_demo", "GET", "/panel/api/get_ios_demo", [this](const SiteRequest &r) { return demoCatalogue(r); });
    router.addPath("geturl", "POST", "/panel/api/geturl", [this](const SiteRequest &r) { return keyLookUp(r); });
}

// The settings depend on request.site. The session cookie is sent again on every call.
SiteReply ContentApi::setting(const SiteRequest &request)
{
    SiteReply reply = SiteReply::json(m_store.settings(request.site), request.origin);
    std::string session = request.cookie("sample_session");
    const bool plain
        = !session.empty() && session.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
    if (!plain)
        session = "s" + std::to_string(m_store.nextSession());
    reply.headers.emplace_back("Set-Cookie", "sample_session=" + session + "; Path=/; HttpOnly");
    return reply;
}

SiteReply ContentApi::appost(const SiteRequest &request)
{
    return SiteReply::json(m_store.appost(request.site), request.origin);
}

SiteReply ContentApi::cats(const SiteRequest &request)
{
    return SiteReply::json(m_store.categories(), request.origin);
}

SiteReply ContentApi::postGet(const SiteRequest &request)
{
    // PostQuery reads the filter, sort and page from the input. The matching posts come back under
    // "post".
    const PostQuery query = PostQuery::fromRequest(request.inObject());
    return SiteReply::json(QJsonObject { { QStringLiteral("post"), toArray(query.run(m_store)) } }, request.origin);
}

SiteReply ContentApi::postLike(const SiteRequest &request)
{
    const QJsonObject in = request.inObject();
    const int id = intValue(in.value(QLatin1String("post_id")));
    const bool liked = intValue(in.value(QLatin1String("like"))) != 0;
    // A like value other than 0 counts as liked. The store gives the new count, or nothing for an
    // unknown post.
    const std::optional<int> count = m_store.like(id, liked);
    if (!count)
        return failure(PostMissing, request.origin);
    return SiteReply::json(QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("post_id"), id },
                               { QStringLiteral("like"), liked ? 1 : 0 }, { QStringLiteral("post_like"), *count } },
        request.origin);
}

SiteReply ContentApi::postVisit(const SiteRequest &request)
{
    const int id = intValue(request.inObject().value(QLatin1String("post_id")));
    // The store returns the visit count as a string, or nothing for an unknown post.
    const std::optional<QString> visits = m_store.visit(id);
    if (!visits)
        return failure(PostMissing, request.origin);
    return SiteReply::json(QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("post_id"), id },
                               { QStringLiteral("post_visit"), *visits } },
        request.origin);
}

SiteReply ContentApi::getComments(const SiteRequest &request)
{
    const QJsonObject in = request.inObject();
    const int postId = intValue(in.value(QLatin1String("Post_id")));
    int count = intValue(in.value(QLatin1String("Count")));
    const int skip = std::max(0, intValue(in.value(QLatin1String("LastCount"))));
    const QJsonArray all = m_store.comments(postId);
    // A Count of zero or less means every comment from the skip point on.
    if (count <= 0)
        count = int(all.size());
    QJsonArray page;
    // With 10 comments, LastCount 4 and Count 3, the page holds items 4, 5 and 6. A LastCount past
    // the end gives an empty page.
    for (qsizetype i = skip; i < all.size() && page.size() < count; ++i)
        page.append(all.at(i));
    return SiteReply::json(QJsonObject { { QStringLiteral("comments"), page } }, request.origin);
}

SiteReply ContentApi::sendComment(const SiteRequest &request)
{
    const QJsonObject in = request.inObject();
    const int postId = intValue(in.value(QLatin1String("comment_post_id")));
    const QString content = textValue(in.value(QLatin1String("comment_content")));
    // The post is checked before the text, so an empty comment on an unknown post reports the
    // missing post. Text made only of whitespace is refused.
    if (!m_store.post(postId))
        return failure(PostMissing, request.origin);
    if (content.trimmed().isEmpty())
        return failure(QStringLiteral("متن نظر خالی است"), request.origin);
    const QJsonObject comment = m_store.addComment(postId, textValue(in.value(QLatin1String("comment_author"))),
        textValue(in.value(QLatin1String("comment_author_email"))), content,
        textValue(in.value(QLatin1String("comment_parent"))));
    // "received" is the decoded "in" object as it came, for whoever checks what arrived.
    return SiteReply::json(QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("comment"), comment },
                               { QStringLiteral("received"), in } },
        request.origin);
}

SiteReply ContentApi::uploadPicture(const SiteRequest &request)
{
    const QByteArray base64 = request.inObject().value(QLatin1String("base")).toString().toLatin1();
    // Aborting on errors makes bad characters fail the decode instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray bytes = decoded ? *decoded : QByteArray();
    std::string extension;
    // The file type comes from the leading bytes only: JPEG, PNG or GIF. Anything else is refused,
    // as is an input that does not decode.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        extension = "jpg";
    else if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        extension = "png";
    else if (bytes.startsWith("GIF8"))
        extension = "gif";
    if (!decoded || extension.empty())
        return SiteReply::json(QJsonObject { { QStringLiteral("status"), false },
                                   { QStringLiteral("msg"), QStringLiteral("فایل نامعتبر است") } },
            request.origin);
    const std::string name = m_store.addUpload(extension, bytes.toStdString());
    // The URL begins with the literal text {{BASE}}, not the request's origin.
    return SiteReply::json(QJsonObject { { QStringLiteral("status"), true },
                               { QStringLiteral("url"), QString::fromStdString("{{BASE}}/uploads/" + name) } },
        request.origin);
}

SiteReply ContentApi::olderQuery(const SiteRequest &request, const std::string &kind)
{
    const QJsonObject in = request.inObject();
    QJsonObject filter;
    // Each older request field becomes a PostQuery filter: apost filters by post_id, gpostcat by
    // Cat, and search by phrase. gpost has no filter and lists all posts.
    if (kind == "apost")
        filter[QStringLiteral("post_id")] = QJsonArray { in.value(QLatin1String("post_id")) };
    else if (kind == "gpostcat")
        filter[QStringLiteral("cat_id")] = QJsonArray { in.value(QLatin1String("Cat")) };
    else if (kind == "search")
        filter[QStringLiteral("search")] = in.value(QLatin1String("search"));
    PostQuery query = PostQuery::fromRequest(QJsonObject { { QStringLiteral("filter"), filter } });
    const std::vector<QJsonObject> all = query.matching(m_store);
    const int skip = std::max(0, intValue(in.value(QLatin1String("LastCount"))));
    int count = intValue(in.value(QLatin1String("Count")));
    // The default page size is 15, so LastCount 15 with no Count returns matches 15 to 29.
    if (count <= 0)
        count = 15;
    QJsonArray page;
    for (size_t i = size_t(skip); i < all.size() && page.size() < count; ++i)
        page.append(all[i]);
    return SiteReply::json(QJsonObject { { QStringLiteral("post"), page } }, request.origin);
}

SiteReply ContentApi::installReport(const SiteRequest &request)
{
    // The install id form field goes to the store, and the id it returns is sent back under "av".
    const QString id = m_store.installId(QString::fromStdString(request.formField("install_id")));
    return SiteReply::json(
        QJsonObject { { QStringLiteral("av"), QJsonObject { { QStringLiteral("install_id"), id } } } }, request.origin);
}

SiteReply ContentApi::demoCatalogue(const SiteRequest &request)
{
    return SiteReply::json(QJsonObject { { QStringLiteral("ios_demo_wp"), m_store.catalogue() } }, request.origin);
}

SiteReply ContentApi::keyLookUp(const SiteRequest &request)
{
    const std::optional<std::string> path = m_store.lookUp(
        QString::fromStdString(request.formField("email")), QString::fromStdString(request.formField("app_key")));
    // When the store finds no path, "url" is an empty string and "error" holds the message. On
    // success "error" is empty.
    if (!path)
        return SiteReply::json(QJsonObject { { QStringLiteral("url"), QString() },
                                   { QStringLiteral("error"), QStringLiteral("کلید اپ یا ایمیل اشتباه است") } },
            request.origin);
    // The stored path is appended to the request's origin.
    return SiteReply::json(QJsonObject { { QStringLiteral("url"), QString::fromStdString(request.origin + *path) },
                               { QStringLiteral("error"), QString() } },
        request.origin);
}
