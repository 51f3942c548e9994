#pragma once

#include <QString>

#include <curl/curl.h>

// libcurl, opened when the first download runs rather than with the
// application: with the libraries it pulls in (TLS, Kerberos, LDAP, SSH and
// their start-up code) loading it costs every start several milliseconds
// that the first screen never uses.
//
// The entry points the downloader calls, resolved once; the library's
// global state is set up once, on the first successful open. Any thread.
class CurlLibrary
{
public:
    // The opened library, or nullptr when it cannot be opened (errorString()
    // then says why). The first call opens it.
    static const CurlLibrary *get();
    static QString errorString();

    // Whether the library is in the process (opened by get() or otherwise).
    static bool isLoaded();

    CURL *(*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL *, CURLoption, ...) = nullptr;
    void (*easy_cleanup)(CURL *) = nullptr;
    const char *(*easy_strerror)(CURLcode) = nullptr;
    CURLM *(*multi_init)() = nullptr;
    CURLMcode (*multi_add_handle)(CURLM *, CURL *) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM *, CURL *) = nullptr;
    CURLMcode (*multi_perform)(CURLM *, int *) = nullptr;
    CURLMcode (*multi_poll)(CURLM *, struct curl_waitfd *, unsigned int, int, int *) = nullptr;
    CURLMsg *(*multi_info_read)(CURLM *, int *) = nullptr;
    CURLMcode (*multi_cleanup)(CURLM *) = nullptr;

private:
    CurlLibrary() = default;
    struct Opened;
    static const Opened &opened();
    static Opened open();
};
