#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>

// One answer of FakeNetworkAccessManager, given after the event loop turns
// once, the way a real reply arrives: status, headers and body, or a dropped
// connection, or nothing at all until aborted. Owned by its manager (as Qt's
// replies are); main thread only.
class FakeReply : public QNetworkReply
{
    Q_OBJECT
public:
    enum class Mode {
        Answer, // the status, headers and body
        Drop, // the connection closes before any answer
        NeverAnswer, // nothing arrives; abort() ends it
        Held, // the status, headers and body once release() is called
    };
    struct Answer {
        Mode mode = Mode::Answer;
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    FakeReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, const Answer &answer,
        QNetworkAccessManager *manager);

    Mode mode() const { return m_answer.mode; }
    // A held reply delivers its answer (after the event loop turns once).
    void release();
    bool isHeld() const { return m_answer.mode == Mode::Held && !m_released && !isFinished(); }

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void deliver();
    void fail(NetworkError code, const QString &text);
    void end();

    Answer m_answer;
    qint64 m_read = 0;
    bool m_released = false;
};

Q_DECLARE_METATYPE(FakeReply::Answer)
