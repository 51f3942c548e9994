#pragma once

#include <QMetaType>
#include <QString>

// One custom field of a post as the post screen and the purchase screen use
// it: the field's key, label, content and kind, with its sale terms. Made
// only by ObjPost::getMeta(); a plain value (copies are distinct records).
class ObjPostMeta
{
public:
    ObjPostMeta() = default;

    QString meta_key() const { return m_meta_key; }
    void setMeta_key(const QString &value) { m_meta_key = value; }

    // The field's "label".
    QString meta_title() const { return m_meta_title; }
    void setMeta_title(const QString &value) { m_meta_title = value; }

    // The field's "value": a media URL, an HTML text or a URL.
    QString meta_value() const { return m_meta_value; }
    void setMeta_value(const QString &value) { m_meta_value = value; }

    // "music", "video", "text", "image", "file" or "link" (compared exactly).
    QString meta_type() const { return m_meta_type; }
    void setMeta_type(const QString &value) { m_meta_type = value; }

    // Open to subscribers.
    bool vip() const { return m_vip; }
    void setVip(bool value) { m_vip = value; }

    // The single-purchase price; 0 when the field is not sold singly.
    int single() const { return m_single; }
    void setSingle(int value) { m_single = value; }

    // Neither open to subscribers only nor sold singly at a positive price.
    bool isFree() const;

    bool operator==(const ObjPostMeta &other) const = default;

private:
    QString m_meta_key;
    QString m_meta_title;
    QString m_meta_value;
    QString m_meta_type;
    bool m_vip = false;
    int m_single = 0;
};

Q_DECLARE_METATYPE(ObjPostMeta)
