/*
 * Loads libcurl at run time with dlopen, looks up each entry point the downloader calls into a
 * CurlLibrary, and runs curl_global_init. open() does the work once; opened() keeps its one result
 * in a function-local static, so every later get() and errorString() reads the same library or the
 * same error. isLoaded() only asks whether the library is already in the process and never loads
 * it.
 */
#include "platform/network/CurlLibrary.h"

#include <dlfcn.h>

namespace
{

// The run-time name of the library the headers belong to.
constexpr const char *LibraryName = "libcurl.so.4";

// Stores the symbol cast to the pointer's type; when it is missing, writes an error naming the
// library and the symbol. The boolean lets the && chain in open() stop at the first missing
// symbol, leaving that symbol's message in error.
template<typename Function> bool resolve(void *handle, const char *name, Function *out, QString *error)
{
    *out = reinterpret_cast<Function>(dlsym(handle, name));
    if (!*out)
        *error = QStringLiteral("%1 has no %2").arg(QLatin1String(LibraryName), QLatin1String(name));
    return *out != nullptr;
}

} // namespace

struct CurlLibrary::Opened {
    CurlLibrary *library = nullptr;
    QString error;
};

CurlLibrary::Opened CurlLibrary::open()
{
    Opened result;
    // Kept open for the life of the process, as a linked library would be.
    void *handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        result.error
            = why ? QString::fromLocal8Bit(why) : QStringLiteral("cannot open %1").arg(QLatin1String(LibraryName));
        return result;
    }
    auto *lib = new CurlLibrary;
    CURLcode (*globalInit)(long) = nullptr;
    QString error;
    const bool ok = resolve(handle, "curl_global_init", &globalInit, &error)
        && resolve(handle, "curl_easy_init", &lib->easy_init, &error)
        && resolve(handle, "curl_easy_setopt", &lib->easy_setopt, &error)
        && resolve(handle, "curl_easy_cleanup", &lib->easy_cleanup, &error)
        && resolve(handle, "curl_easy_strerror", &lib->easy_strerror, &error)
        && resolve(handle, "curl_multi_init", &lib->multi_init, &error)
        && resolve(handle, "curl_multi_add_handle", &lib->multi_add_handle, &error)
        && resolve(handle, "curl_multi_remove_handle", &lib->multi_remove_handle, &error)
        && resolve(handle, "curl_multi_perform", &lib->multi_perform, &error)
        && resolve(handle, "curl_multi_poll", &lib->multi_poll, &error)
        && resolve(handle, "curl_multi_info_read", &lib->multi_info_read, &error)
        && resolve(handle, "curl_multi_cleanup", &lib->multi_cleanup, &error);
    // globalInit is only called when every lookup succeeded, because the chain short-circuits; ok
    // then tells which message applies: false means a symbol was missing, true means the init
    // itself failed.
    if (!ok || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        delete lib;
        result.error = ok ? QStringLiteral("curl_global_init failed") : error;
        return result;
    }
    result.library = lib;
    return result;
}

const CurlLibrary::Opened &CurlLibrary::opened()
{
    // Opened once, by whichever thread asks first; the others wait for it.
    static const Opened once = open();
    return once;
}

const CurlLibrary *CurlLibrary::get()
{
    return opened().library;
}

QString CurlLibrary::errorString()
{
    return opened().error;
}

bool CurlLibrary::isLoaded()
{
    // RTLD_NOLOAD returns a handle only when the library is already loaded, and that handle adds a
    // reference, which dlclose gives back.
    void *handle = dlopen(LibraryName, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}
