#pragma once

#include "core/FetchedReply.h"

// The outcome of a GetData request, delivered on the main thread. Every
// delegate answers both calls (an empty body where it has nothing to do).
class GetDataDelegate
{
public:
    virtual ~GetDataDelegate() = default;

    // The request succeeded: reply holds the body, its UTF-8 text and its
    // parsed JSON (see FetchedReply).
    virtual void onCompleteData(const FetchedReply &reply) = 0;

    // The request failed, after the fetcher has shown its message bar. The
    // code is always -1.
    virtual void onError(int code) = 0;
};
