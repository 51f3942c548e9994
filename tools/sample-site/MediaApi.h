#pragma once

#include "ContentStore.h"
#include "Router.h"

#include <map>
#include <mutex>

// Pictures, media files and web pages that the content points at:
//   pics     GET /pics/<n>.png, /pics/<n>-<w>x<h>.png  generated picture, colour by n (default size by n)
//   avatar   GET /avatar/<hash>                          generated square picture for an e-mail hash
//   media    GET /media/<n>.wav, .avi, .txt              generated tune, video clip, text document
//   uploads  GET /uploads/<name>                         a picture stored by "?zolvex_upload_base64"
//   page     GET /page/<name>                            an HTML page of pages.json
//   postpage GET /?p=<id>                                a post's public page (its "Post_link")
//   home     GET /                                       the site's front page
class MediaApi
{
public:
    explicit MediaApi(ContentStore &store)
        : m_store(store)
    {
    }

    void addRoutes(Router &router);

private:
    SiteReply picture(const SiteRequest &request);
    SiteReply avatar(const SiteRequest &request);
    SiteReply media(const SiteRequest &request);
    SiteReply uploaded(const SiteRequest &request);
    SiteReply page(const SiteRequest &request);
    SiteReply postPage(const SiteRequest &request);
    SiteReply home(const SiteRequest &request);

    std::string cachedPng(int width, int height, uint32_t seed, long label);

    ContentStore &m_store;
    std::mutex m_cacheMutex;
    std::map<std::string, std::string> m_cache;
};
