/*
 * Wraps a parsed settings reply, keeping only an object root. At construction it indexes the
 * "app_set" entries by name into a hash. value() and hasEntry() read that hash, while the slider
 * and main-page members are read from the root on each call.
 */
#include "core/SettingDocument.h"

#include "core/ParseData.h"
#include "core/Values.h"

#include <QJsonArray>

SettingDocument::SettingDocument(const QJsonValue &root)
    : m_root(root.isObject() ? root : QJsonValue(QJsonValue::Undefined))
{
    // Values::get gives nothing for a non-object root, so an invalid document returns here and
    // leaves m_index null.
    const QJsonValue entries = Values::get(m_root, QStringLiteral("app_set"));
    if (!entries.isArray())
        return;
    // The index is shared, so copies of a document share one hash rather than rebuilding or
    // copying it.
    auto index = std::make_shared<QHash<QString, QJsonValue>>();
    for (const QJsonValue &entry : entries.toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonObject o = entry.toObject();
        const QJsonValue entryName = o.value(QStringLiteral("name"));
        // A name seen before is skipped, so the first entry wins. An entry without "value" is
        // still indexed, as undefined: hasEntry answers true while value() gives nothing.
        if (entryName.isString() && !index->contains(entryName.toString()))
            index->insert(entryName.toString(), o.value(QStringLiteral("value")));
    }
    m_index = std::move(index);
}

SettingDocument SettingDocument::fromText(const QJsonValue &text)
{
    // Any result of the parse that is not an object makes an invalid document.
    return SettingDocument(ParseData().toDic(text));
}

QJsonValue SettingDocument::value(const QString &name) const
{
    // A null index means no document, or an "app_set" that is not an array.
    if (!m_index)
        return QJsonValue(QJsonValue::Undefined);
    return m_index->value(name, QJsonValue(QJsonValue::Undefined));
}

bool SettingDocument::hasSettings() const
{
    return Values::get(m_root, QStringLiteral("app_set")).isArray();
}

bool SettingDocument::hasEntry(const QString &name) const
{
    return m_index && m_index->contains(name);
}

QJsonValue SettingDocument::slider() const
{
    return Values::get(m_root, QStringLiteral("tarnel_slider"));
}

QJsonValue SettingDocument::mainPageElements() const
{
    return Values::get(m_root, QStringLiteral("tarnel_mainpage"));
}

QList<BannerItem> SettingDocument::sliderItems() const
{
    QList<BannerItem> out;
    // toArray() of a non-array gives an empty array, so a missing member yields an empty list.
    for (const QJsonValue &v : slider().toArray()) {
        if (v.isObject())
            out.append(BannerItem(v));
    }
    return out;
}

QList<HomeElement> SettingDocument::homeElements() const
{
    QList<HomeElement> out;
    for (const QJsonValue &v : mainPageElements().toArray()) {
        if (v.isObject())
            out.append(HomeElement(v));
    }
    return out;
}
