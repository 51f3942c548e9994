#pragma once

#include <QByteArray>
#include <QIODevice>

// A request body that can be read once only. It is sequential and refuses to
// be rewound, so that Qt's HTTP layer, which sends a request again when its
// connection closes before an answer but only when it can read the body anew
// from the start, fails the request instead of sending it twice. Give it to
// the manager together with a Content-Length header and
// QNetworkRequest::DoNotBufferUploadDataAttribute, or Qt copies it into a
// buffer of its own that can be rewound.
//
// Opened for reading when made. Whoever sends it keeps it alive until the
// reply has finished (parent it to the reply).
class OneShotBody : public QIODevice
{
    Q_OBJECT
public:
    explicit OneShotBody(const QByteArray &data, QObject *parent = nullptr);

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_data;
    qint64 m_read = 0;
};
