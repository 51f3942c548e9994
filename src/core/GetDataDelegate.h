#pragma once

#include <QByteArray>
#include <QString>

// The outcome of a GetData request, delivered on the main thread. Every
// delegate answers both calls (an empty body where it has nothing to do).
class GetDataDelegate
{
public:
    virtual ~GetDataDelegate() = default;

    // The request succeeded: data is the reply body (possibly empty);
    // str_data is the same body decoded as UTF-8, a null QString when the
    // bytes are not valid UTF-8 (an empty body gives an empty, non-null text).
    virtual void onCompleteData(const QByteArray &data, const QString &str_data) = 0;

    // The request failed, after the fetcher has shown its message bar. The
    // code is always -1.
    virtual void onError(int code) = 0;
};
