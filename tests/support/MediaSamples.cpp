/*
 * Turns sample names into HTTP answers for LocalHttpServer, made from MediaFiles' generated tunes,
 * clips, documents and large binary files. serve() routes each name under "/media/" to
 * answer(name), and body() recovers the full bytes of any answer for comparison.
 */
#include "MediaSamples.h"

#include "../../tools/sample-site/MediaFiles.h"

#include <QRegularExpression>
#include <QTest>

namespace MediaSamples
{

QByteArray tune(int number)
{
    return QByteArray::fromStdString(MediaFiles::tune(uint32_t(number)));
}

QByteArray clip(int number)
{
    return QByteArray::fromStdString(MediaFiles::clip(uint32_t(number)));
}

QByteArray document(int number)
{
    return QByteArray::fromStdString(MediaFiles::document(uint32_t(number)));
}

QByteArray large(qint64 size, qint64 offset, qint64 count)
{
    // The piece is the count bytes starting at offset of a size-byte file, so any range can be
    // built without making the whole file.
    return QByteArray::fromStdString(MediaFiles::largePiece(uint64_t(size), uint64_t(offset), size_t(count)));
}

LocalHttpServer::Answer largeAnswer(qint64 size, bool chunked)
{
    // The answer is streamed: each piece is built when the server asks for it, from the captured
    // size.
    return LocalHttpServer::Answer::streamed(
        size, [size](qint64 offset, qint64 count) { return large(size, offset, count); }, chunked);
}

LocalHttpServer::Answer answer(const QString &name)
{
    static const QRegularExpression large(QStringLiteral("^(\\d{1,4})(-nolen)?\\.bin$"));
    static const QRegularExpression small(QStringLiteral("^(\\d{1,6})\\.(wav|avi|txt)$"));
    // "12.bin" is 12 << 20 = 12582912 bytes with a length; "12-nolen.bin" is the same file sent
    // chunked.
    if (const QRegularExpressionMatch match = large.match(name); match.hasMatch())
        return largeAnswer(match.captured(1).toLongLong() << 20, match.hasCaptured(2));
    const QRegularExpressionMatch match = small.match(name);
    if (!match.hasMatch()) {
        // An unknown name is recorded as a test failure but still gets a 404 answer, so the caller
        // carries on.
        QTest::qFail(qPrintable(QStringLiteral("no such media sample: ") + name), __FILE__, __LINE__);
        return LocalHttpServer::Answer::page(404);
    }
    const int number = match.captured(1).toInt();
    const QString kind = match.captured(2);
    if (kind == QLatin1String("wav"))
        return LocalHttpServer::Answer::bytes(tune(number), "audio/wav");
    if (kind == QLatin1String("avi"))
        return LocalHttpServer::Answer::bytes(clip(number), "video/x-msvideo");
    return LocalHttpServer::Answer::bytes(document(number), "text/plain; charset=UTF-8");
}

void serve(LocalHttpServer &server, const QStringList &names)
{
    for (const QString &name : names)
        server.route(QStringLiteral("/media/") + name, answer(name));
}

QByteArray body(const LocalHttpServer::Answer &answer)
{
    // A streamed answer is read whole as one piece from offset 0 of its size; any other answer
    // already holds its body.
    return answer.piece ? answer.piece(0, answer.size) : answer.body;
}

} // namespace MediaSamples
