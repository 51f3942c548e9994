#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <any>

// A reply body as a fetcher hands it to its delegate: the bytes, their text
// and the JSON they hold, decoded and parsed once (off the main thread for a
// large body, see GetData), so that no delegate decodes or parses it again.
// Plain data: it may be made on one thread and read on another.
struct FetchedReply {
    // The body (possibly empty).
    QByteArray data;
    // The body decoded as UTF-8; a null QString when the bytes are not valid
    // UTF-8 (an empty body gives an empty, non-null text).
    QString text;
    // The top-level object or array of the body (ParseData::toDic of text);
    // nothing (an undefined value) when the body is not such a JSON document.
    QJsonValue json = QJsonValue(QJsonValue::Undefined);
    // What the fetcher's reply parser made of the body (GetData::setReplyParser);
    // empty without one.
    std::any parsed;

    // A reply decoded and parsed on the calling thread (without a parsed
    // value). Without withText the text stays null, and the JSON is parsed
    // only when the bytes are valid UTF-8, as with a text.
    static FetchedReply fromData(const QByteArray &data, bool withText = true);
    // The same for a body given as text: data is its UTF-8 form.
    static FetchedReply fromText(const QString &text);
};
