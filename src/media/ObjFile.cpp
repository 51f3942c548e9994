/*
 * Converts ObjFile to and from its JSON dictionary form, and asks a DManager built for its URL
 * about the downloaded copy. init and getDic carry only the four text fields; arr_index is never
 * stored, so it is 0 after init.
 */
#include "media/ObjFile.h"

#include "media/DManager.h"

#include <QVariantMap>

namespace
{

std::optional<QString> textOf(const QJsonObject &dic, const QString &key)
{
    // A number, null or object under the key counts as missing, so the field gets no value instead
    // of a converted one.
    const QJsonValue value = dic.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

void put(QJsonObject &dic, const QString &key, const std::optional<QString> &value)
{
    if (value)
        dic.insert(key, *value);
}

} // namespace

ObjFile ObjFile::init(const QJsonObject &dic)
{
    ObjFile file;
    file.m_url = textOf(dic, QStringLiteral("url"));
    file.m_local = textOf(dic, QStringLiteral("local"));
    file.m_image = textOf(dic, QStringLiteral("image"));
    file.m_title = textOf(dic, QStringLiteral("title"));
    return file;
}

ObjFile ObjFile::fromVariant(const QVariant &value)
{
    // Only a variant whose type is exactly ObjFile is returned as is; others fall through to the
    // dictionary checks.
    if (value.canConvert<ObjFile>() && value.metaType() == QMetaType::fromType<ObjFile>())
        return value.value<ObjFile>();
    if (value.metaType() == QMetaType::fromType<QJsonObject>())
        return init(value.toJsonObject());
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return init(QJsonObject::fromVariantMap(value.toMap()));
    return ObjFile();
}

QJsonObject ObjFile::getDic() const
{
    QJsonObject dic;
    put(dic, QStringLiteral("url"), m_url);
    put(dic, QStringLiteral("local"), m_local);
    put(dic, QStringLiteral("title"), m_title);
    put(dic, QStringLiteral("image"), m_image);
    return dic;
}

bool ObjFile::hasLocalFile() const
{
    // A throwaway DManager given only the URL answers, so nothing is kept between calls.
    DManager dm;
    dm.setUrl(url());
    return dm.checkExist();
}

QString ObjFile::getLocalPath() const
{
    DManager dm;
    dm.setUrl(url());
    return dm.getLocalPath();
}
