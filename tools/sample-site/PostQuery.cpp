/*
 * Turns a post-list request into a PostQuery and answers it from the ContentStore. fromRequest
 * normalises each field: lists or single values, trimmed text, and a clamped page and count.
 * matching passes the store's posts through every filter given and then orders them by the chosen
 * sort. run cuts one page from that ordered list. Filters left absent are skipped, so an empty
 * request gives all posts newest first, 15 a page.
 */
#include "PostQuery.h"

#include "ContentStore.h"
#include "JsonValues.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <random>

namespace
{

// An array is kept as it is. Missing or null becomes empty, so the filter counts as not given; an
// empty array counts the same way. Any other value becomes a one-element list.
QJsonArray asList(const QJsonValue &value)
{
    if (value.isArray())
        return value.toArray();
    if (value.isUndefined() || value.isNull())
        return {};
    return QJsonArray { value };
}

// Both the search text and the searched text go through this. Arabic letter forms then match the
// Persian ones, and zero-width non-joiners are ignored.
QString folded(QString text)
{
    text.replace(QChar(0x064A), QChar(0x06CC)); // Arabic yeh
    text.replace(QChar(0x0649), QChar(0x06CC)); // alef maksura
    text.replace(QChar(0x0643), QChar(0x06A9)); // Arabic kaf
    text.remove(QChar(0x200C)); // zero-width non-joiner
    return text.toCaseFolded();
}

QString plainText(const QString &html)
{
    // Tags become spaces rather than nothing, so the words on either side of a tag stay apart.
    // Only two entities are decoded.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.replace(tags, QStringLiteral(" "));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return text;
}

QString postDate(const QJsonObject &post)
{
    return post.value(QLatin1String("Post_date")).toString();
}

int postId(const QJsonObject &post)
{
    return intValue(post.value(QLatin1String("id")));
}

} // namespace

PostQuery PostQuery::fromRequest(const QJsonObject &in)
{
    PostQuery query;
    const QJsonObject filter = in.value(QLatin1String("filter")).toObject();

    // An empty search, after trimming, turns the text filter off.
    query.search = textValue(filter.value(QLatin1String("search"))).trimmed();

    const QJsonArray postIds = asList(filter.value(QLatin1String("post_id")));
    query.hasPostIds = !postIds.isEmpty();
    for (const QJsonValue &id : postIds)
        query.postIds.push_back(intValue(id));

    const QJsonArray catIds = asList(filter.value(QLatin1String("cat_id")));
    query.hasCatIds = !catIds.isEmpty();
    for (const QJsonValue &id : catIds)
        query.catIds.insert(intValue(id));

    const QJsonArray tags = asList(filter.value(QLatin1String("tag")));
    query.hasTags = !tags.isEmpty();
    for (const QJsonValue &tag : tags)
        query.tags.insert(textValue(tag).trimmed());

    query.sort = textValue(in.value(QLatin1String("sort"))).trimmed().toLower();
    // A negative page becomes 0.
    query.page = std::max(0, intValue(in.value(QLatin1String("page"))));
    query.count = intValue(in.value(QLatin1String("count")));
    // A missing or non-positive count becomes 15, and any count is capped at 100, so 500 becomes
    // 100.
    if (query.count <= 0)
        query.count = 15;
    query.count = std::min(query.count, 100);
    return query;
}

std::vector<QJsonObject> PostQuery::matching(const ContentStore &store) const
{
    // The categories and all their descendants are worked out once, before the posts are scanned.
    const std::set<int> categories = hasCatIds ? store.withDescendants(catIds) : std::set<int>();
    const QString needle = folded(search);

    std::vector<QJsonObject> out;
    for (const QJsonObject &post : store.posts()) {
        if (hasPostIds && std::find(postIds.begin(), postIds.end(), postId(post)) == postIds.end())
            continue;
        if (hasCatIds) {
            const QJsonArray own = post.value(QLatin1String("cat_ids")).toArray();
            // A post passes if any of its own categories is in the expanded set. A post without
            // cat_ids fails whenever this filter is given.
            if (std::none_of(
                    own.begin(), own.end(), [&](const QJsonValue &id) { return categories.count(intValue(id)) > 0; }))
                continue;
        }
        if (hasTags) {
            const QJsonArray own = post.value(QLatin1String("tags")).toArray();
            // The request's tags were trimmed; the post's own tags are compared as textValue gives
            // them.
            if (std::none_of(
                    own.begin(), own.end(), [&](const QJsonValue &tag) { return tags.count(textValue(tag)) > 0; }))
                continue;
        }
        if (!needle.isEmpty()) {
            const QString title = folded(post.value(QLatin1String("Post_title")).toString());
            const QString body = folded(plainText(post.value(QLatin1String("Post_content")).toString()));
            if (!title.contains(needle) && !body.contains(needle))
                continue;
        }
        out.push_back(post);
    }

    // Dates compare as strings. Equal dates put the higher id first.
    const auto newestFirst = [](const QJsonObject &a, const QJsonObject &b) {
        if (postDate(a) != postDate(b))
            return postDate(a) > postDate(b);
        return postId(a) > postId(b);
    };
    if (sort == QLatin1String("date_asc") || sort == QLatin1String("old") || sort == QLatin1String("oldest")) {
        // Oldest first swaps newestFirst's arguments, so among equal dates the lower id also comes
        // first.
        std::stable_sort(out.begin(), out.end(), [&](const auto &a, const auto &b) { return newestFirst(b, a); });
    } else if (sort == QLatin1String("like") || sort == QLatin1String("likes") || sort == QLatin1String("popular")) {
        std::stable_sort(out.begin(), out.end(), [&](const auto &a, const auto &b) {
            const int la = intValue(a.value(QLatin1String("post_like")));
            const int lb = intValue(b.value(QLatin1String("post_like")));
            return la != lb ? la > lb : newestFirst(a, b);
        });
    } else if (sort == QLatin1String("visit") || sort == QLatin1String("visits") || sort == QLatin1String("view")
        || sort == QLatin1String("views")) {
        std::stable_sort(out.begin(), out.end(), [&](const auto &a, const auto &b) {
            const int va = intValue(a.value(QLatin1String("post_visit")));
            const int vb = intValue(b.value(QLatin1String("post_visit")));
            return va != vb ? va > vb : newestFirst(a, b);
        });
    } else if (sort == QLatin1String("title")) {
        std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
            return a.value(QLatin1String("Post_title")).toString() < b.value(QLatin1String("Post_title")).toString();
        });
    } else if (sort == QLatin1String("rand") || sort == QLatin1String("random")) {
        // Sorting by id first frees the shuffle from the store's order. With the fixed seed, every
        // call gives the same permutation, so successive pages split one consistent order.
        std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return postId(a) < postId(b); });
        std::mt19937 generator(20240320);
        std::shuffle(out.begin(), out.end(), generator);
    } else if (hasPostIds) {
        // Posts follow their first position in the request's id list. This is used only when no
        // known sort was asked for.
        std::stable_sort(out.begin(), out.end(), [&](const auto &a, const auto &b) {
            return std::find(postIds.begin(), postIds.end(), postId(a))
                < std::find(postIds.begin(), postIds.end(), postId(b));
        });
    } else {
        // Used for "date", no sort, or any other text when no ids were given.
        std::stable_sort(out.begin(), out.end(), newestFirst);
    }
    return out;
}

std::vector<QJsonObject> PostQuery::run(const ContentStore &store) const
{
    const std::vector<QJsonObject> all = matching(store);
    // With page 3 and count 15 the page starts at post 45. A start at or past the end gives an
    // empty page.
    const size_t first = size_t(page) * size_t(count);
    if (first >= all.size())
        return {};
    const size_t last = std::min(all.size(), first + size_t(count));
    return std::vector<QJsonObject>(all.begin() + qsizetype(first), all.begin() + qsizetype(last));
}
