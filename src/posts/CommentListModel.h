#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// The comments of one post, in the order of the site's reply: one row per
// comment dictionary {"Comment_author", "Comment_date", "Comment_content"}.
//
// A reply replaces every row. A reply that does not parse, has no
// "comments", has a "comments" that is not a list, or whose list holds
// anything but dictionaries gives no rows. A key that is missing or not a
// text shows as an empty text (a number as its decimal form).
//
// Main thread only, but for rowsOf. The rows of a long list, once replaced
// or when the model goes, are freed on the ReplyWorker.
class CommentListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        AuthorRole = Qt::UserRole + 1, // "Comment_author"
        TimeRole, // "Comment_date" as a Persian date and time (persianTime)
        ContentRole, // "Comment_content"
        DateRole, // "Comment_date" as sent
    };

    // Rows of a list at least this long are freed on the ReplyWorker.
    static constexpr int LongListRows = 1000;

    explicit CommentListModel(QObject *parent = nullptr);
    ~CommentListModel() override;

    // Replaces the rows with the "comments" of a reply text.
    void setReply(const QString &text);
    // Replaces the rows with the given comments; the same rules as a reply's list.
    void setComments(const QJsonValue &comments);
    // The rows of a parsed reply (its "comments"), by the same rules. Plain
    // data: it may run on any thread (a fetcher's reply parser).
    static QList<QJsonObject> rowsOf(const QJsonValue &document);
    // Replaces the rows with those that rowsOf made.
    void setRows(QList<QJsonObject> rows);
    void clear();

    // The comment dictionaries, in order.
    const QList<QJsonObject> &comments() const { return m_comments; }
    QJsonObject comment(int row) const { return m_comments.value(row); }

    // The display text of a comment date "yyyy-MM-dd HH:mm:ss" (Gregorian,
    // read in the device's time zone): the short Persian date, three spaces
    // and "HH:mm". A text that does not match gives the empty text.
    static QString persianTime(const QString &date);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    static void releaseRows(QList<QJsonObject> &&rows);

    QList<QJsonObject> m_comments;
};
