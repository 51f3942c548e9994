/*
 * Gives a QAbstractListModel over the "comments" list of a site reply, keeping each comment as its
 * JSON object and turning its keys into texts only when a view asks through data(). Every new list
 * replaces the rows with one model reset. The old rows are handed to releaseRows after the reset
 * has finished, and the model's destructor does the same.
 */
#include "posts/CommentListModel.h"

#include "core/ParseData.h"
#include "core/ReplyWorker.h"
#include "core/Values.h"
#include "core/ZVDateConverter.h"

namespace
{

const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A string is returned as it is and a number goes through Values::describe. Anything else (object,
// array, bool, null, missing) gives a null QString.
QString shownText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return Values::describe(value);
    return QString();
}

// The rows of a "comments" value: all its elements when they are all
// dictionaries, else none.
QList<QJsonObject> listRows(const QJsonValue &comments)
{
    QList<QJsonObject> rows;
    if (comments.isArray()) {
        const QJsonArray list = comments.toArray();
        rows.reserve(list.size());
        for (const QJsonValue &element : list) {
            // One element that is not a dictionary empties the rows already collected and stops
            // the loop. So [{...}, {...}, "x"] gives no rows, not two.
            if (!element.isObject()) {
                rows.clear();
                break;
            }
            rows.append(element.toObject());
        }
    }
    return rows;
}

} // namespace

CommentListModel::CommentListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

CommentListModel::~CommentListModel()
{
    // The rows go through the same release path as the rows a reset replaces.
    releaseRows(std::move(m_comments));
}

void CommentListModel::releaseRows(QList<QJsonObject> &&rows)
{
    // Freeing a long list's rows takes longer than a frame, and leaves its
    // memory with the worker that parsed them: they go back there.
    if (rows.size() >= LongListRows)
        ReplyWorker::release(std::move(rows));
}

void CommentListModel::setReply(const QString &text)
{
    // The reply's text is parsed first, and then its "comments" are picked out by the same rules
    // that rowsOf uses on any thread.
    setRows(rowsOf(ParseData().toDic(text)));
}

QList<QJsonObject> CommentListModel::rowsOf(const QJsonValue &document)
{
    return listRows(Values::get(document, QStringLiteral("comments")));
}

void CommentListModel::setComments(const QJsonValue &comments)
{
    setRows(listRows(comments));
}

void CommentListModel::setRows(QList<QJsonObject> rows)
{
    beginResetModel();
    // The new rows are already in place when endResetModel tells the views. The old rows are kept
    // apart and freed only after the reset is over.
    QList<QJsonObject> old = std::exchange(m_comments, std::move(rows));
    endResetModel();
    releaseRows(std::move(old));
}

void CommentListModel::clear()
{
    // An Undefined value is not an array, so listRows gives no rows and the model resets to empty.
    setComments(QJsonValue(QJsonValue::Undefined));
}

QString CommentListModel::persianTime(const QString &date)
{
    const ZVDateConverter converter;
    // The date is read against "yyyy-MM-dd HH:mm:ss". A text in any other shape gives an invalid
    // moment and so the empty text.
    const QDateTime moment = converter.convertToNSDateFromString(date, DateFormat);
    if (!moment.isValid())
        return QStringLiteral("");
    return converter.convertFromNSDatetoString(moment);
}

int CommentListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_comments.size());
}

QVariant CommentListModel::data(const QModelIndex &index, int role) const
{
    // An index that is out of range, belongs to another model or has a valid parent gives an empty
    // QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const QJsonObject &comment = m_comments.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case ContentRole:
        return shownText(comment.value(QStringLiteral("Comment_content")));
    case AuthorRole:
        return shownText(comment.value(QStringLiteral("Comment_author")));
    case TimeRole:
        // TimeRole converts the raw "Comment_date" that DateRole gives unchanged.
        return persianTime(shownText(comment.value(QStringLiteral("Comment_date"))));
    case DateRole:
        return shownText(comment.value(QStringLiteral("Comment_date")));
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> CommentListModel::roleNames() const
{
    // Starts from the base names so that "display" and the other standard roles stay available.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(AuthorRole, "author");
    names.insert(TimeRole, "time");
    names.insert(ContentRole, "content");
    names.insert(DateRole, "date");
    return names;
}
