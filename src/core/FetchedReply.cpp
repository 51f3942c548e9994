#include "core/FetchedReply.h"

#include "core/ParseData.h"

#include <QStringDecoder>

namespace
{

// The body as UTF-8 text; a null text when the bytes are not valid UTF-8.
QString utf8Text(const QByteArray &data)
{
    if (data.isEmpty())
        return QStringLiteral("");
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return QString();
    return text;
}

} // namespace

FetchedReply FetchedReply::fromData(const QByteArray &data, bool withText)
{
    FetchedReply reply;
    reply.data = data;
    if (withText) {
        reply.text = utf8Text(data);
        // The text is the body itself once it is known to be UTF-8.
        if (!reply.text.isNull())
            reply.json = ParseData().toDic(data);
    } else if (data.isValidUtf8()) {
        reply.json = ParseData().toDic(data);
    }
    return reply;
}

FetchedReply FetchedReply::fromText(const QString &text)
{
    FetchedReply reply;
    reply.data = text.toUtf8();
    reply.text = text;
    reply.json = ParseData().toDic(text);
    return reply;
}
