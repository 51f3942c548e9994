#pragma once

#include "core/GetData.h"
#include "core/GetDataDelegate.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>

// A GetData delegate that remembers every call it receives, with what the
// fetcher showed at that moment (its URL and status) and the thread.
class DelegateRecorder : public QObject, public GetDataDelegate
{
    Q_OBJECT
public:
    struct Call {
        bool completed = false; // onCompleteData, else onError
        QByteArray data;
        QString text;
        int code = 0;
        QString url; // GetData::URL() inside the callback
        int status = -1; // GetData::status() inside the callback
        bool onMainThread = false;
    };

    explicit DelegateRecorder(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // The fetcher whose URL and status are noted in each call.
    void watch(GetData *fetcher) { m_fetcher = fetcher; }
    // Run inside each call, after it has been noted.
    std::function<void(const Call &)> then;

    void onCompleteData(const FetchedReply &reply) override
    {
        Call c = note();
        c.completed = true;
        c.data = reply.data;
        c.text = reply.text;
        calls.append(c);
        if (then)
            then(c);
    }

    void onError(int code) override
    {
        Call c = note();
        c.code = code;
        calls.append(c);
        if (then)
            then(c);
    }

    QList<Call> calls;

private:
    Call note() const
    {
        Call c;
        if (m_fetcher) {
            c.url = m_fetcher->URL();
            c.status = m_fetcher->status();
        }
        c.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return c;
    }

    QPointer<GetData> m_fetcher;
};

// A delegate that is not a QObject, for fire-and-forget requests.
class PlainRecorder : public GetDataDelegate
{
public:
    void onCompleteData(const FetchedReply &reply) override
    {
        completed.append(reply.data);
        texts.append(reply.text);
    }
    void onError(int code) override { errors.append(code); }

    QList<QByteArray> completed;
    QStringList texts;
    QList<int> errors;
};
