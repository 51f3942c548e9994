#pragma once

#include <QJsonObject>
#include <QString>

#include <set>
#include <vector>

class ContentStore;

// A post-list request ({"filter": {"search", "post_id", "cat_id", "tag"},
// "sort", "page", "count"}) and its answer.
//
// The sample site's rules (a real site's are its own):
// - "search": the text, trimmed, found in the title or in the body without
//   its tags; letters compared without case, Arabic yeh and kaf taken as
//   the Persian ones.
// - "post_id": posts with these ids (numbers or numeric texts); without a
//   sort they come in the order of the list.
// - "cat_id": posts in these categories or in any category below them.
// - "tag": posts carrying any of these tags.
// - The filters combine: a post must pass every one given. A list may also
//   be given as a single value.
// - "sort": "date" or none (newest first), "date_asc" or "old" (oldest
//   first), "like" or "popular" (most liked first), "visit" or "views" (most
//   visited first), "title", "rand" (a fixed shuffle, so that pages do not
//   overlap); any other text keeps the default.
// - "page" counts from 0; "count" posts a page (15 when missing or not
//   positive, at most 100). A page past the end is empty.
class PostQuery
{
public:
    static PostQuery fromRequest(const QJsonObject &in);

    std::vector<QJsonObject> run(const ContentStore &store) const;
    // The matching posts before paging.
    std::vector<QJsonObject> matching(const ContentStore &store) const;

    QString search;
    std::vector<int> postIds;
    bool hasPostIds = false;
    std::set<int> catIds;
    bool hasCatIds = false;
    std::set<QString> tags;
    bool hasTags = false;
    QString sort;
    int page = 0;
    int count = 15;
};
