#pragma once

#include "core/MenuItem.h"

#include <QJsonValue>
#include <QList>

// The site's menu document: {"appost": [MenuItem]}. A document that is not
// a JSON object reads as no document.
class AppostDocument
{
public:
    AppostDocument() = default;
    explicit AppostDocument(const QJsonValue &root);
    // The document of a reply text; no document when the text is not JSON.
    static AppostDocument fromText(const QJsonValue &text);

    bool isValid() const { return m_root.isObject(); }
    QJsonValue root() const { return m_root; }

    // "appost" as stored; nothing when missing.
    QJsonValue appost() const;
    // Every item in document order; elements that are not objects are left
    // out.
    QList<MenuItem> items() const;

private:
    QJsonValue m_root;
};
