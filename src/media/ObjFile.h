#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// A playable or downloadable media file: its remote URL (also its identity in
// the download list, the played-files history and the cache folder), its
// title and its picture. "local" is carried through the dictionary form and
// never given a value by the application; the downloaded copy is always
// found through the URL (see DManager).
//
// A plain value. A field either has a value (possibly an empty text) or has
// none; the dictionary form holds only the fields that have one.
class ObjFile
{
public:
    ObjFile() = default;

    // The record of a dictionary form: "url", "local", "image" and "title";
    // a missing key, or one whose value is not a text, leaves the field
    // without a value.
    static ObjFile init(const QJsonObject &dic);
    // A record carried in a QVariant: an ObjFile itself, or its dictionary
    // form as a QVariantMap or QJsonObject. Anything else gives an empty record.
    static ObjFile fromVariant(const QVariant &value);

    QJsonObject getDic() const;

    QString url() const { return m_url.value_or(QString()); }
    QString local() const { return m_local.value_or(QString()); }
    QString title() const { return m_title.value_or(QString()); }
    QString image() const { return m_image.value_or(QString()); }
    int arr_index() const { return m_arrIndex; }
    bool hasUrl() const { return m_url.has_value(); }

    void setUrl(const QString &url) { m_url = url; }
    void setLocal(const QString &local) { m_local = local; }
    void setTitle(const QString &title) { m_title = title; }
    void setImage(const QString &image) { m_image = image; }
    void setArr_index(int index) { m_arrIndex = index; }

    // Whether the downloaded copy of url exists, and its path (whether or not
    // it exists), both through a DManager for url.
    bool hasLocalFile() const;
    QString getLocalPath() const;

    bool operator==(const ObjFile &other) const = default;

private:
    std::optional<QString> m_url;
    std::optional<QString> m_local;
    std::optional<QString> m_title;
    std::optional<QString> m_image;
    int m_arrIndex = 0;
};

Q_DECLARE_METATYPE(ObjFile)
