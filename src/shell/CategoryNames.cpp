/*
 * Fetches the site's category list and answers name lookups by id from it. ask() makes the GetData
 * on first use and sends no second request while one is out or after an answer. onCompleteData
 * keeps the list's objects, marks it answered and emits answered(). onError only clears the
 * in-flight flag, so a later ask() may try again. The static helpers do the parsing and lookup, so
 * they work on any category list.
 */
#include "shell/CategoryNames.h"

#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/Values.h"

#include <QJsonArray>

CategoryNames::CategoryNames(QObject *parent)
    : QObject(parent)
{
}

CategoryNames::~CategoryNames() = default;

void CategoryNames::ask()
{
    // Only a failed request leaves m_answered false, so only then does a later call send again.
    if (m_asking || m_answered)
        return;
    if (!m_getData) {
        m_getData = new GetData(this);
        m_getData->setGdata_delegate(this);
    }
    m_asking = true;
    m_getData->get(LInkMaker().getCats());
}

QString CategoryNames::name(int catId) const
{
    return nameIn(m_categories, catId);
}

QString CategoryNames::nameIn(const QList<QJsonObject> &categories, int catId)
{
    // Id 0 is never looked up and gives an empty name, as does an id missing from the list, e.g. 7
    // when no entry has term_id 7.
    if (catId == 0)
        return QString();
    for (const QJsonObject &category : categories) {
        if (Values::intValue(category.value(QStringLiteral("term_id"))) == catId)
            return Values::text(category.value(QStringLiteral("name"))).simplified();
    }
    return QString();
}

QList<QJsonObject> CategoryNames::categoriesIn(const QJsonValue &reply)
{
    QList<QJsonObject> categories;
    const QJsonValue cats = Values::get(reply, QStringLiteral("cats"));
    if (cats.isArray()) {
        for (const QJsonValue &entry : cats.toArray()) {
            if (entry.isObject())
                categories.append(entry.toObject());
        }
    }
    return categories;
}

void CategoryNames::onCompleteData(const FetchedReply &reply)
{
    m_categories = categoriesIn(reply.json);
    m_asking = false;
    m_answered = true;
    emit answered();
}

void CategoryNames::onError(int code)
{
    Q_UNUSED(code) // the fetcher has shown its message bar; a later list may ask again
    m_asking = false;
}
