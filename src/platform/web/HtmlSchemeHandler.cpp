/*
 * Serves in-memory HTML to the web engine under a private scheme. publish() stores a text as UTF-8
 * under a new numeric path and returns its address. requestStarted() answers engine requests by
 * looking up that path. The text stays until withdraw() removes it. The scheme must be registered
 * once with the engine before any engine object exists, and the handler is then installed on a
 * profile.
 */
#include "platform/web/HtmlSchemeHandler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

QByteArray HtmlSchemeHandler::scheme()
{
    return QByteArrayLiteral("sitereader-html");
}

void HtmlSchemeHandler::registerScheme()
{
    static bool registered = false;
    if (registered)
        return;
    // The flag is set before registering, so a second call never registers the scheme twice.
    registered = true;
    // Not secure (an http picture in a post must still load), no local file
    // access, no host: the address is only a key into the kept texts.
    QWebEngineUrlScheme htmlScheme(scheme());
    // With path syntax the address has no host part, so the whole key sits in url.path().
    htmlScheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(htmlScheme);
}

HtmlSchemeHandler::HtmlSchemeHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

QUrl HtmlSchemeHandler::publish(const QString &html)
{
    // Keys count up from 1 and are never reused by one handler. Example: the third text published
    // is served at "sitereader-html:3".
    const QString key = QString::number(++m_next);
    // The text is converted and stored at publish time, so later changes to the caller's string do
    // not reach the page.
    m_pages.insert(key, html.toUtf8());
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme()));
    url.setPath(key);
    return url;
}

void HtmlSchemeHandler::withdraw(const QUrl &url)
{
    // Addresses of other schemes are ignored, even when their path is the same as a key.
    if (url.scheme() == QLatin1String(scheme()))
        m_pages.remove(url.path());
}

bool HtmlSchemeHandler::holds(const QUrl &url) const
{
    return url.scheme() == QLatin1String(scheme()) && m_pages.contains(url.path());
}

void HtmlSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    // Any method other than GET is denied.
    if (job->requestMethod() != QByteArrayLiteral("GET")) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const auto it = m_pages.constFind(job->requestUrl().path());
    if (it == m_pages.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The buffer is a child of the job, so it is destroyed along with the job.
    auto *buffer = new QBuffer(job);
    buffer->setData(it.value());
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
}
