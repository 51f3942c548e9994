#pragma once

#include "ContentStore.h"
#include "Router.h"

// The site's content API and the outside services the application reports
// to, answered from the content store:
//   setting       GET  /?setting                       settings document; sets the cookie "sample_session"
//   appost        GET  /?appost                        menu document
//   cats          GET  /?cats                          category list
//   post/get      POST /wp-json/zolvex/api/v1/post/get  posts by filter, sort and page
//   post/like     POST /wp-json/zolvex/api/v1/post/like
//   post/visit    POST /wp-json/zolvex/api/v1/post/visit
//   gcomments     GET  /?gcomments&in=...               comments of a post
//   scomments     GET  /?scomments&in=...               sends a comment (published at once)
//   upload        POST /?zolvex_upload_base64           stores a Base64 picture
//   gpost, apost, gpostcat, search   GET  the older query API (posts by count, id, category, phrase)
//   newav         POST /api/newav                       install report
//   get_ios_demo  GET  /panel/api/get_ios_demo          demo catalogue
//   geturl        POST /panel/api/geturl                key look-up
class ContentApi
{
public:
    explicit ContentApi(ContentStore &store)
        : m_store(store)
    {
    }

    void addRoutes(Router &router);

private:
    SiteReply setting(const SiteRequest &request);
    SiteReply appost(const SiteRequest &request);
    SiteReply cats(const SiteRequest &request);
    SiteReply postGet(const SiteRequest &request);
    SiteReply postLike(const SiteRequest &request);
    SiteReply postVisit(const SiteRequest &request);
    SiteReply getComments(const SiteRequest &request);
    SiteReply sendComment(const SiteRequest &request);
    SiteReply uploadPicture(const SiteRequest &request);
    SiteReply olderQuery(const SiteRequest &request, const std::string &kind);
    SiteReply installReport(const SiteRequest &request);
    SiteReply demoCatalogue(const SiteRequest &request);
    SiteReply keyLookUp(const SiteRequest &request);

    ContentStore &m_store;
};
