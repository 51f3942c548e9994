/*
 * Loads the site's JSON documents from a data folder once, then answers reads from those fixed
 * documents. Changes made by requests (like and visit deltas, added comments, counters, uploads)
 * are kept in a separate State guarded by m_mutex. load fills the fixed members and ends with
 * reset, which seeds State from the loaded comments and then calls every reset listener. Post
 * readers merge the fixed post with its State deltas through livePost while the lock is held.
 * Settings and menu documents are built per site by laying that site's entry in sites.json over
 * the shared documents.
 */
#include "ContentStore.h"

#include "JsonValues.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

namespace
{

// Reads one file from dir into out and returns false on failure, with error naming the file and
// the cause. A file that parses to a top-level array or scalar is refused like a syntax error, and
// the parser's byte offset goes into the message.
bool readObject(const std::string &dir, const char *name, QJsonObject &out, std::string &error)
{
    QFile file(QString::fromStdString(dir) + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + file.fileName().toStdString();
        return false;
    }
    QJsonParseError parseError {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        error = file.fileName().toStdString() + ": not a JSON object (" + parseError.errorString().toStdString()
            + " at " + std::to_string(parseError.offset) + ")";
        return false;
    }
    out = doc.object();
    return true;
}

// Replaces the "app_set" entries named in `overrides` (in place, keeping
// their order) and appends the names the document lacks.
QJsonArray overrideSettings(const QJsonArray &appSet, const QJsonObject &overrides)
{
    // Worked case: app_set [{name a, value 1}, {name b, value 2}] with overrides {b: 5, c: 7}
    // gives [{a,1}, {b,5}, {c,7}]. A replaced entry is rebuilt with only "name" and "value", so
    // any other member it had is dropped.
    QJsonArray out;
    QJsonObject pending = overrides;
    for (const QJsonValue &entry : appSet) {
        const QString name = entry.toObject().value(QLatin1String("name")).toString();
        if (pending.contains(name)) {
            out.append(
                QJsonObject { { QStringLiteral("name"), name }, { QStringLiteral("value"), pending.value(name) } });
            // Removing the matched name leaves in pending only the names still to append; a second
            // app_set entry with the same name therefore stays as it was.
            pending.remove(name);
        } else {
            out.append(entry);
        }
    }
    // The leftovers are appended in QJsonObject's key order, which is sorted by key, not in the
    // order sites.json lists them.
    for (auto it = pending.begin(); it != pending.end(); ++it)
        out.append(QJsonObject { { QStringLiteral("name"), it.key() }, { QStringLiteral("value"), it.value() } });
    return out;
}

} // namespace

bool ContentStore::load(const std::string &dir, std::string &error)
{
    QJsonObject posts, comments, sites, pages;
    // Files are read in this order and the first failure stops the load, so error describes only
    // that file.
    if (!readObject(dir, "settings.json", m_settings, error) || !readObject(dir, "appost.json", m_appost, error)
        || !readObject(dir, "categories.json", m_categories, error) || !readObject(dir, "posts.json", posts, error)
        || !readObject(dir, "comments.json", comments, error) || !readObject(dir, "sites.json", sites, error)
        || !readObject(dir, "pages.json", pages, error))
        return false;

    m_posts.clear();
    m_postIndex.clear();
    for (const QJsonValue &value : posts.value(QLatin1String("post")).toArray()) {
        const QJsonObject post = value.toObject();
        const int id = intValue(post.value(QLatin1String("id")));
        // Every post needs a positive, unique id; a missing id, or a text id that intValue reads
        // as 0, fails here and is reported as id 0.
        if (id <= 0 || m_postIndex.count(id)) {
            error = "posts.json: missing or repeated id " + std::to_string(id);
            return false;
        }
        // m_postIndex holds each post's position in m_posts, so post, like and visit find it
        // without a scan, while m_posts keeps the file order that posts returns.
        m_postIndex[id] = m_posts.size();
        m_posts.push_back(post);
    }

    m_initialComments.clear();
    const QJsonObject byPost = comments.value(QLatin1String("comments")).toObject();
    // Keys are post ids as text, and toInt turns a key that is not a whole number into 0. These
    // arrays are kept as loaded and copied into State on each reset.
    for (auto it = byPost.begin(); it != byPost.end(); ++it)
        m_initialComments[it.key().toInt()] = it.value().toArray();

    m_dataDir = dir;
    m_sites = sites.value(QLatin1String("sites")).toObject();
    m_catalogue = sites.value(QLatin1String("catalogue")).toArray();

    m_pages.clear();
    // Each page's HTML is stored by name; a value that is not a string becomes empty text.
    const QJsonObject pageTexts = pages.value(QLatin1String("pages")).toObject();
    for (auto it = pageTexts.begin(); it != pageTexts.end(); ++it)
        m_pages[it.key().toStdString()] = it.value().toString().toStdString();

    // reset must come last: it copies m_initialComments into State and notifies the listeners, so
    // both see the newly loaded content.
    reset();
    return true;
}

void ContentStore::reset()
{
    {
        // Only the State swap is under the lock. The listeners run after it is released, so a
        // listener may call the store's locking methods without deadlocking on the non-recursive
        // std::mutex.
        std::lock_guard lock(m_mutex);
        // A fresh State restarts every counter at its default (comment ids 1000, install ids 8121,
        // sessions and uploads 1) and drops all likes, visits and uploads.
        m_state = State();
        m_state.comments = m_initialComments;
    }
    for (const auto &listener : m_resetListeners)
        listener();
}

void ContentStore::addResetListener(std::function<void()> listener)
{
    m_resetListeners.push_back(std::move(listener));
}

std::vector<std::string> ContentStore::siteNames() const
{
    std::vector<std::string> names;
    // QJsonObject iterates sorted by key, so the names come back in alphabetical order.
    for (auto it = m_sites.begin(); it != m_sites.end(); ++it)
        names.push_back(it.key().toStdString());
    return names;
}

QJsonObject ContentStore::settings(const std::string &site) const
{
    // An empty site gives the shared document untouched. A name missing from sites.json gives an
    // empty override object, so the result also equals the shared document.
    QJsonObject document = m_settings;
    if (site.empty())
        return document;
    const QJsonObject overrides = m_sites.value(QString::fromStdString(site)).toObject();
    document[QStringLiteral("app_set")] = overrideSettings(
        document.value(QLatin1String("app_set")).toArray(), overrides.value(QLatin1String("app_set")).toObject());
    // Besides app_set only these two members may be overridden, and an override replaces the whole
    // member rather than merging into it.
    for (const char *member : { "tarnel_slider", "tarnel_mainpage" }) {
        if (overrides.contains(QLatin1String(member)))
            document[QLatin1String(member)] = overrides.value(QLatin1String(member));
    }
    return document;
}

QJsonObject ContentStore::appost(const std::string &site) const
{
    // A site's "appost" override replaces the menu entirely, wrapped as {"appost": ...}. Without
    // one, and for an empty site name, the shared menu is returned.
    const QJsonObject overrides = m_sites.value(QString::fromStdString(site)).toObject();
    if (!site.empty() && overrides.contains(QLatin1String("appost")))
        return QJsonObject { { QStringLiteral("appost"), overrides.value(QLatin1String("appost")) } };
    return m_appost;
}

QJsonObject ContentStore::categories() const
{
    return m_categories;
}

std::set<int> ContentStore::withDescendants(const std::set<int> &ids) const
{
    std::set<int> out = ids;
    const QJsonArray cats = m_categories.value(QLatin1String("cats")).toArray();
    bool grew = true;
    // Passes repeat until one adds nothing, so a child listed before its parent is still picked up
    // later. Example: with cats 3 (parent 2), 2 (parent 1) and 1 (parent 0), starting from {1},
    // the first pass adds 2, the second adds 3 and the third adds none. The loop ends because
    // every pass that grows adds an id not yet in the set, and the list is finite.
    while (grew) {
        grew = false;
        for (const QJsonValue &value : cats) {
            const QJsonObject cat = value.toObject();
            const int id = intValue(cat.value(QLatin1String("term_id")));
            const int parent = intValue(cat.value(QLatin1String("parent")));
            // A parent of 0 marks a top-level category and never counts as an ancestor.
            if (parent != 0 && out.count(parent) && !out.count(id)) {
                out.insert(id);
                grew = true;
            }
        }
    }
    return out;
}

QJsonObject ContentStore::livePost(const QJsonObject &post) const
{
    // Works on a copy with the State deltas applied and leaves the stored post unchanged, so reset
    // only needs to replace State.
    QJsonObject out = post;
    const int id = intValue(post.value(QLatin1String("id")));

    const auto liked = m_state.likes.find(id);
    if (liked != m_state.likes.end()) {
        const QJsonValue base = post.value(QLatin1String("post_like"));
        // The delta is added to the file's count and held at zero or above. The value keeps the
        // file's type: a text "5" with delta 2 becomes "7", and a number stays a number.
        const int count = std::max(0, intValue(base) + liked->second);
        out[QStringLiteral("post_like")] = base.isString() ? QJsonValue(QString::number(count)) : QJsonValue(count);
    }
    const auto visited = m_state.visits.find(id);
    const QJsonValue visitBase = post.value(QLatin1String("post_visit"));
    // A post whose post_visit is empty text shows no count and keeps it. Otherwise the result is
    // always text: 10 with 3 visits becomes "13".
    if (visited != m_state.visits.end() && !(visitBase.isString() && visitBase.toString().isEmpty()))
        out[QStringLiteral("post_visit")] = QString::number(intValue(visitBase) + visited->second);
    return out;
}

std::vector<QJsonObject> ContentStore::posts() const
{
    // The lock covers the whole copy, so every post reflects the same State.
    std::lock_guard lock(m_mutex);
    std::vector<QJsonObject> out;
    out.reserve(m_posts.size());
    for (const QJsonObject &post : m_posts)
        out.push_back(livePost(post));
    return out;
}

std::optional<QJsonObject> ContentStore::post(int id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_postIndex.find(id);
    if (it == m_postIndex.end())
        return std::nullopt;
    return livePost(m_posts[it->second]);
}

std::optional<int> ContentStore::like(int id, bool liked)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_postIndex.find(id);
    if (it == m_postIndex.end())
        return std::nullopt;
    // The file's count anchors the floor: the delta may not go below -base, so the answer is never
    // negative. Example: base 3 after three unlikes has delta -3; a fourth unlike stays at -3 and
    // answers 0.
    const int base = intValue(m_posts[it->second].value(QLatin1String("post_like")));
    // operator[] creates a zero delta the first time a post is liked or unliked.
    int &delta = m_state.likes[id];
    delta = std::max(-base, delta + (liked ? 1 : -1));
    return base + delta;
}

std::optional<QString> ContentStore::visit(int id)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_postIndex.find(id);
    if (it == m_postIndex.end())
        return std::nullopt;
    const QJsonValue base = m_posts[it->second].value(QLatin1String("post_visit"));
    // The visit is counted even for a post that shows no count. The returned number is the file's
    // count plus all visits since the last reset.
    const int count = ++m_state.visits[id];
    if (base.isString() && base.toString().isEmpty())
        return QString();
    return QString::number(intValue(base) + count);
}

QJsonArray ContentStore::comments(int postId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_state.comments.find(postId);
    QJsonArray out;
    if (it == m_state.comments.end())
        return out;
    // Comments are stored oldest first, both as loaded and as addComment appends them, so reading
    // backwards gives newest first. An unknown post gives an empty array.
    for (qsizetype i = it->second.size() - 1; i >= 0; --i)
        out.append(it->second.at(i));
    return out;
}

QJsonObject ContentStore::addComment(
    int postId, const QString &author, const QString &email, const QString &content, const QString &parent)
{
    std::lock_guard lock(m_mutex);
    // Ids come from the State counter and are stored as text; the date is in local time. Comments
    // are kept for any post id, whether or not posts.json has that post.
    QJsonObject comment {
        { QStringLiteral("Comment_ID"), QString::number(m_state.nextCommentId++) },
        { QStringLiteral("Comment_post_ID"), QString::number(postId) },
        { QStringLiteral("Comment_author"), author },
        { QStringLiteral("Comment_author_email"), email },
        { QStringLiteral("Comment_date"),
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) },
        { QStringLiteral("Comment_content"), content },
        { QStringLiteral("Comment_parent"), parent },
    };
    m_state.comments[postId].append(comment);
    return comment;
}

QString ContentStore::installId(const QString &given)
{
    std::lock_guard lock(m_mutex);
    const QString trimmed = given.trimmed();
    // A blank value or "0" gets the next number from State (8121 first after a reset); any other
    // value is answered back trimmed.
    if (!trimmed.isEmpty() && trimmed != QLatin1String("0"))
        return trimmed;
    return QString::number(m_state.nextInstallId++);
}

int ContentStore::nextSession()
{
    std::lock_guard lock(m_mutex);
    // Post-increment, so the first call after a reset answers 1.
    return m_state.nextSession++;
}

std::string ContentStore::addUpload(const std::string &extension, std::string bytes)
{
    static constexpr size_t MaxUploads = 64;
    std::lock_guard lock(m_mutex);
    // Numbers are not reused until reset, so an evicted name stays missing rather than pointing at
    // a newer file.
    const int number = m_state.nextUpload++;
    const std::string name = std::to_string(number) + "." + extension;
    m_state.uploads[name] = std::move(bytes);
    m_state.uploadOrder.push_back(name);
    // Only the newest 64 uploads are kept: the 65th evicts the oldest name, such as "1.jpg". It is
    // removed from both the map and the order queue, which must stay in step.
    while (m_state.uploadOrder.size() > MaxUploads) {
        m_state.uploads.erase(m_state.uploadOrder.front());
        m_state.uploadOrder.pop_front();
    }
    return name;
}

std::optional<std::string> ContentStore::upload(const std::string &name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_state.uploads.find(name);
    if (it == m_state.uploads.end())
        return std::nullopt;
    // Answers a copy of the bytes, taken while the lock is held.
    return it->second;
}

QJsonArray ContentStore::catalogue() const
{
    QJsonArray out;
    for (const QJsonValue &value : m_catalogue) {
        const QJsonObject entry = value.toObject();
        // Each entry is cut down to these four members. Its "site", which lookUp uses, is left out
        // of the list.
        out.append(QJsonObject { { QStringLiteral("name"), entry.value(QLatin1String("name")) },
            { QStringLiteral("pic"), entry.value(QLatin1String("pic")) },
            { QStringLiteral("email"), entry.value(QLatin1String("email")) },
            { QStringLiteral("key"), entry.value(QLatin1String("key")) } });
    }
    return out;
}

std::optional<std::string> ContentStore::lookUp(const QString &email, const QString &key) const
{
    for (const QJsonValue &value : m_catalogue) {
        const QJsonObject entry = value.toObject();
        // The e-mail matches ignoring case and any blanks around the given text. The key is
        // compared as text, so a catalogue key stored as the number 1234 matches "1234". The first
        // matching entry wins.
        if (entry.value(QLatin1String("email")).toString().compare(email.trimmed(), Qt::CaseInsensitive) != 0
            || textValue(entry.value(QLatin1String("key"))) != key.trimmed())
            continue;
        const std::string site = entry.value(QLatin1String("site")).toString().toStdString();
        // An entry without a site, or with an empty one, leads to the main site "/".
        return site.empty() ? std::string("/") : "/site/" + site + "/";
    }
    return std::nullopt;
}

std::optional<std::string> ContentStore::page(const std::string &name) const
{
    // Only an exact name matches; anything else answers nullopt.
    const auto it = m_pages.find(name);
    if (it == m_pages.end())
        return std::nullopt;
    return it->second;
}
