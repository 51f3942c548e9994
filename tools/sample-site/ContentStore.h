#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The site's content: the documents and posts read from the data folder,
// and the state that requests change (likes, visits, comments, install
// ids, uploads), kept in memory. Every member is safe to call from any
// server thread.
//
// Data folder:
//   settings.json   the settings document ("app_set", "tarnel_slider", "tarnel_mainpage")
//   appost.json     the menu document ({"appost": [...]})
//   categories.json {"cats": [{"term_id", "parent", "name"}]}
//   posts.json      {"post": [post, ...]}; each post also carries "cat_ids" and "tags"
//   comments.json   {"comments": {"<post id>": [comment, ...]}} (oldest first)
//   sites.json      {"sites": {"<name>": {overrides}}, "catalogue": [entry, ...]}
//   pages.json      {"pages": {"<name>": "<html>"}}
// Texts may hold "{{BASE}}", which the replies turn into the site's origin.
class ContentStore
{
public:
    bool load(const std::string &dir, std::string &error);
    // Back to the state just after loading; the reset listeners are told.
    void reset();
    // The folder the content was loaded from.
    const std::string &dataDir() const { return m_dataDir; }
    // Called at every reset (other parts of the site keep state of their own).
    void addResetListener(std::function<void()> listener);

    std::vector<std::string> siteNames() const;
    QJsonObject settings(const std::string &site) const;
    QJsonObject appost(const std::string &site) const;
    QJsonObject categories() const;
    // The category ids with every descendant category added.
    std::set<int> withDescendants(const std::set<int> &ids) const;

    // Every post, with its current like and visit counts, in file order.
    std::vector<QJsonObject> posts() const;
    std::optional<QJsonObject> post(int id) const;
    // Counts a like (+1) or an unlike (-1, never below zero); the new count.
    std::optional<int> like(int id, bool liked);
    // Counts a visit; the new visit text ("" for a post that shows none).
    std::optional<QString> visit(int id);

    // Comments of a post, newest first.
    QJsonArray comments(int postId) const;
    // Stores a comment; answers the stored record.
    QJsonObject addComment(
        int postId, const QString &author, const QString &email, const QString &content, const QString &parent);

    // The install id to answer for the one a report carried.
    QString installId(const QString &given);
    int nextSession();

    // Keeps an uploaded picture; answers its file name ("3.jpg").
    std::string addUpload(const std::string &extension, std::string bytes);
    std::optional<std::string> upload(const std::string &name) const;

    QJsonArray catalogue() const;
    // The site path ("/" or "/site/<name>/") of a catalogue e-mail and key.
    std::optional<std::string> lookUp(const QString &email, const QString &key) const;

    std::optional<std::string> page(const std::string &name) const;

private:
    struct State {
        std::map<int, int> likes;
        std::map<int, int> visits;
        std::map<int, QJsonArray> comments;
        int nextCommentId = 1000;
        int nextInstallId = 8121;
        int nextSession = 1;
        int nextUpload = 1;
        std::map<std::string, std::string> uploads;
        std::deque<std::string> uploadOrder;
    };

    QJsonObject livePost(const QJsonObject &post) const; // caller holds m_mutex

    QJsonObject m_settings;
    QJsonObject m_appost;
    QJsonObject m_categories;
    std::vector<QJsonObject> m_posts;
    std::map<int, size_t> m_postIndex;
    std::map<int, QJsonArray> m_initialComments;
    QJsonObject m_sites;
    QJsonArray m_catalogue;
    std::map<std::string, std::string> m_pages;

    mutable std::mutex m_mutex;
    State m_state;
    std::string m_dataDir;
    std::vector<std::function<void()>> m_resetListeners;
};
