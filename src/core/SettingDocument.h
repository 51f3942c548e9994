#pragma once

#include <QHash>
#include <memory>

#include "core/BannerItem.h"
#include "core/HomeElement.h"

#include <QJsonValue>
#include <QList>
#include <QString>

// The site's settings document: {"app_set": [{"name", "value"}],
// "tarnel_slider": [BannerItem], "tarnel_mainpage": [HomeElement]}.
// A document that is not a JSON object reads as no document.
class SettingDocument
{
public:
    SettingDocument() = default;
    explicit SettingDocument(const QJsonValue &root);
    // The document of a reply text; no document when the text is not JSON.
    static SettingDocument fromText(const QJsonValue &text);

    bool isValid() const { return m_root.isObject(); }
    QJsonValue root() const { return m_root; }

    // The value of the first "app_set" entry whose "name" is a text equal to
    // name, as stored (any kind, null included); nothing when there is no
    // such entry, or when that entry has no "value". Entries that are not
    // objects are passed over.
    QJsonValue value(const QString &name) const;
    // Whether some "app_set" entry is named name (with a "value" or not).
    bool hasEntry(const QString &name) const;
    // Whether the document carries its list of settings ("app_set" an
    // array): what the site sends, as against an error page kept as one.
    bool hasSettings() const;
    // "tarnel_slider" and "tarnel_mainpage" as stored; nothing when missing.
    QJsonValue slider() const;
    QJsonValue mainPageElements() const;
    // The same members as lists of records (elements that are not objects
    // left out; empty when the member is not an array).
    QList<BannerItem> sliderItems() const;
    QList<HomeElement> homeElements() const;

private:
    QJsonValue m_root;
    // "app_set" by name, first entry winning; built once per document.
    std::shared_ptr<const QHash<QString, QJsonValue>> m_index;
};
