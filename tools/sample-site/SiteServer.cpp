#include "SiteServer.h"

#include "AccountApi.h"
#include "MemberApi.h"
#include "RedirectApi.h"
#include "ShopApi.h"
#include "TileApi.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>
#include <thread>

namespace
{

// The log keeps at most the first 1 MiB of a body.
constexpr size_t LoggedBodyLimit = 1 << 20;
// The largest piece asked of a stream at one time, 256 KiB.
constexpr size_t StreamChunkBytes = 256u << 10;
// The longest a stalled answer holds its connection.
constexpr int StallSeconds = 120;

QJsonObject fieldsObject(const FormCodec::Fields &fields)
{
    QJsonObject out;
    // With repeated names the last value wins.
    for (const auto &[name, value] : fields)
        out[QString::fromStdString(name)] = QString::fromStdString(value);
    return out;
}

int portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

} // namespace

SiteServer::SiteServer(ContentStore &store)
    : m_store(store)
    , m_content(store)
    , m_media(store)
    , m_control(store, m_log, m_switches, m_router)
{
    m_content.addRoutes(m_router);
    // Before the front page, which takes "/" with any query.
    const std::shared_ptr<AccountApi> accounts = AccountApi::addRoutes(m_router, store);
    // The shop finds readers through the account API; the lambda keeps that API alive.
    ShopApi::addRoutes(m_router, store, [accounts](const QString &name) { return accounts->loginOf(name); });
    MemberApi::addRoutes(m_router, store);
    m_media.addRoutes(m_router);
    RedirectApi::addRoutes(m_router);
    TileApi::addRoutes(m_router);

    // Trickled and stalled answers each hold one of these 64 threads for as long as they last.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    m_server.set_payload_max_length(64u << 20);
    m_server.set_keep_alive_max_count(100);
    m_server.set_tcp_nodelay(true); // headers and body go in two writes: no 40 ms stalls
    m_server.Get(".*", [this](const httplib::Request &req, httplib::Response &res) { handle(req, res, {}); });
    m_server.Post(
        ".*", [this](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) {
            // Multipart bodies are refused with 415 without being read; every other body is read
            // whole before handle runs.
            if (req.is_multipart_form_data()) {
                res.status = 415;
                return;
            }
            std::string body;
            reader([&body](const char *data, size_t length) {
                body.append(data, length);
                return true;
            });
            handle(req, res, std::move(body));
        });
}

int SiteServer::bind(int port)
{
    // Port 0 takes any free port; a given port that cannot be bound makes m_port -1.
    if (port == 0)
        m_port = m_server.bind_to_any_port("127.0.0.1");
    else
        m_port = m_server.bind_to_port("127.0.0.1", port) ? port : -1;
    return m_port;
}

bool SiteServer::run()
{
    // Blocks and serves until stop is called.
    return m_server.listen_after_bind();
}

void SiteServer::stop()
{
    m_stopping = true;
    m_server.stop();
}

SiteRequest SiteServer::makeRequest(const httplib::Request &raw, std::string body) const
{
    SiteRequest request;
    request.method = raw.method;
    request.target = raw.target;
    request.body = std::move(body);
    for (const auto &[name, value] : raw.headers) {
        // The server library files the connection's addresses among the
        // headers; they are not the client's.
        if (name != "LOCAL_ADDR" && name != "LOCAL_PORT" && name != "REMOTE_ADDR" && name != "REMOTE_PORT")
            request.headers.emplace_back(name, value);
    }
    request.localPort = raw.local_port;
    request.remotePort = raw.remote_port;

    static const std::regex hostForm(R"(^[A-Za-z0-9.\-]+(:[0-9]{1,5})?$|^\[[0-9A-Fa-f:.]+\](:[0-9]{1,5})?$)");
    const std::string host = request.header("Host");
    request.origin = "http://" + (std::regex_match(host, hostForm) ? host : "127.0.0.1:" + std::to_string(m_port));
    // Runs last because parse reads the headers and body set above.
    request.parse(m_store.siteNames());
    return request;
}

std::string SiteServer::logLine(const SiteRequest &request, const std::string &routeKey, const std::string &switchMode)
{
    QJsonObject headers;
    for (const auto &[name, value] : request.headers) {
        const QString key = QString::fromStdString(name);
        const QString text = QString::fromStdString(value);
        // Repeated headers are joined with ", " under one name.
        headers[key] = headers.contains(key) ? headers.value(key).toString() + QLatin1String(", ") + text : text;
    }
    QJsonObject entry {
        { QStringLiteral("seq"), double(++m_sequence) },
        { QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs) },
        { QStringLiteral("method"), QString::fromStdString(request.method) },
        { QStringLiteral("target"), QString::fromStdString(request.target) },
        { QStringLiteral("path"), QString::fromStdString(request.rawPath) },
        { QStringLiteral("route"), QString::fromStdString(routeKey) },
        { QStringLiteral("site"), QString::fromStdString(request.site) },
        { QStringLiteral("query"), fieldsObject(request.query) },
        { QStringLiteral("form"), fieldsObject(request.form) },
        { QStringLiteral("body"),
            QString::fromUtf8(request.body.data(), qsizetype(std::min(request.body.size(), LoggedBodyLimit))) },
        { QStringLiteral("headers"), headers },
    };
    if (request.hasIn) {
        entry[QStringLiteral("in_text")] = QString::fromStdString(request.inText);
        // An "in" field that is not JSON is logged as null next to its text.
        entry[QStringLiteral("in")] = request.in.isUndefined() ? QJsonValue(QJsonValue::Null) : request.in;
    }
    if (!switchMode.empty())
        entry[QStringLiteral("switch")] = QString::fromStdString(switchMode);
    return QJsonDocument(entry).toJson(QJsonDocument::Compact).toStdString();
}

// Ends the request's connection without an answer: the socket that carries
// it is found by its two ports and shut down; the server's own write then
// fails and it closes the socket as usual.
void SiteServer::dropConnection(const SiteRequest &request)
{
    // Entries that are not numbers, such as "." and "..", are skipped, as is any descriptor that
    // is not a connected socket. The match uses the two ports only.
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return;
    while (dirent *entry = readdir(fds)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        sockaddr_storage local {}, peer {};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(int(fd), reinterpret_cast<sockaddr *>(&local), &localSize) != 0
            || getpeername(int(fd), reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        if (portOf(local) == request.localPort && portOf(peer) == request.remotePort) {
            ::shutdown(int(fd), SHUT_RDWR);
            break;
        }
    }
    closedir(fds);
}

void SiteServer::handle(const httplib::Request &raw, httplib::Response &res, std::string body)
{
    const SiteRequest request = makeRequest(raw, std::move(body));

    SiteReply reply;
    std::string mode;
    int delayMs = 0;
    // Control paths bypass the log, the switches and the router.
    if (ControlApi::isControlPath(request.path)) {
        reply = m_control.answer(request);
    } else {
        const Router::Route *route = m_router.find(request);
        const std::string key = route ? route->key : std::string();
        const std::optional<Switchboard::Setting> setting
            = route ? m_switches.take(key, request.target + "\n" + request.inText) : std::nullopt;
        m_log.add(logLine(request, key, setting ? setting->mode : std::string()));

        mode = setting ? setting->mode : std::string();
        delayMs = setting ? setting->delayMs : 0;
        // A trickle spends its delay between the bytes of the answer.
        if (delayMs > 0 && mode != "trickle")
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (mode == "drop") {
            dropConnection(request);
            // The connection is already shut, so this status is never seen by the client.
            res.status = 500;
            return;
        }
        if (mode == "error") {
            // setting is present here because mode is non-empty only with a setting.
            reply = SiteReply::errorPage(setting->status);
        } else if (mode == "errorbody" && route) {
            reply = route->handler(request);
            reply.status = setting->status;
        } else if (mode == "empty") {
            reply = SiteReply::bytes("application/json; charset=UTF-8", std::string());
        } else if (mode == "binary") {
            // Two bytes that are not valid UTF-8 under a JSON type.
            reply = SiteReply::bytes("application/json; charset=UTF-8", std::string("\xFF\xFE", 2));
        } else if (!route) {
            reply = SiteReply::notFound(request.origin);
        } else {
            reply = route->handler(request);
            if (mode == "badjson") {
                reply.status = 200;
                // A 10-byte body keeps its first 5 bytes, and a body of 0 or 1 bytes becomes "{".
                reply.body = reply.body.size() > 1 ? reply.body.substr(0, reply.body.size() / 2) : std::string("{");
            }
        }
    }

    res.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        res.set_header(name.c_str(), value);
    // Ranges are honoured only on normal sends; trickle, cut and stall always send from the start.
    if (mode != "trickle" && mode != "cut" && mode != "stall" && answerRange(raw, res, reply))
        return;
    if (mode == "trickle")
        sendSlowly(res, reply, delayMs > 0 ? delayMs : 1000);
    else if (mode == "cut" || mode == "stall")
        sendBroken(request, res, std::move(reply), mode == "cut");
    else if (reply.isStreamed())
        sendStreamed(res, std::move(reply));
    else
        res.set_content(reply.body, reply.contentType.c_str());
}

bool SiteServer::answerRange(const httplib::Request &raw, httplib::Response &res, const SiteReply &reply)
{
    if (raw.ranges.empty() || reply.status != 200 || (reply.isStreamed() && reply.streamLength < 0))
        return false;
    const uint64_t length = reply.isStreamed() ? uint64_t(reply.streamLength) : reply.body.size();
    bool satisfiable = false;
    for (const auto &[first, last] : raw.ranges) {
        // (first, -1): from first to the end; (-1, n): the last n bytes.
        if (first >= 0 ? uint64_t(first) < length : last > 0 && length > 0)
            satisfiable = true;
    }
    if (!satisfiable) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(length));
        return true;
    }
    // The whole content is handed over, and httplib serves the requested ranges out of it.
    res.status = 206;
    if (reply.isStreamed())
        sendStreamed(res, reply);
    else
        res.set_content(reply.body, reply.contentType.c_str());
    return true;
}

void SiteServer::sendStreamed(httplib::Response &res, SiteReply reply)
{
    auto stream = std::move(reply.stream);
    // With a known length, an empty piece before the end fails the write and ends the answer.
    if (reply.streamLength >= 0) {
        res.set_content_provider(size_t(reply.streamLength), reply.contentType,
            [stream](size_t offset, size_t length, httplib::DataSink &sink) {
                const std::string piece = stream(offset, std::min(length, StreamChunkBytes));
                return !piece.empty() && sink.write(piece.data(), piece.size());
            });
        return;
    }
    res.set_chunked_content_provider(reply.contentType, [stream](size_t offset, httplib::DataSink &sink) {
        const std::string piece = stream(offset, StreamChunkBytes);
        // Without a length, the first empty piece ends the chunked answer.
        if (piece.empty()) {
            sink.done();
            return true;
        }
        return sink.write(piece.data(), piece.size());
    });
}

// Sends the first part of the answer's body (half of it, or 64 KiB when its
// length is not announced), then closes the connection (cut) or sends nothing
// more until the client leaves or the site stops (stall).
void SiteServer::sendBroken(const SiteRequest &request, httplib::Response &res, SiteReply reply, bool cut)
{
    // A plain body is wrapped as a stream of its own length, so both kinds share the provider
    // below.
    if (!reply.isStreamed()) {
        auto body = std::make_shared<std::string>(std::move(reply.body));
        reply.streamLength = int64_t(body->size());
        reply.stream = [body](uint64_t offset, size_t maxBytes) {
            return offset < body->size() ? body->substr(offset, maxBytes) : std::string();
        };
    }
    // A 1000-byte body sends 500 bytes before the break; with an unknown length the break comes
    // after 64 KiB.
    const uint64_t part = reply.streamLength >= 0 ? uint64_t(reply.streamLength) / 2 : 64u << 10;
    auto provide = [this, request, cut, part, stream = reply.stream](size_t offset, httplib::DataSink &sink) {
        if (offset < part) {
            // A piece never goes past part, so the break comes exactly at that byte.
            const std::string piece = stream(offset, std::min<uint64_t>(part - offset, StreamChunkBytes));
            return !piece.empty() && sink.write(piece.data(), piece.size());
        }
        if (cut) {
            dropConnection(request);
            return false;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(StallSeconds);
        // Polling every 50 ms lets stop end a stall soon after it is called.
        while (!m_stopping && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return false;
    };
    if (reply.streamLength >= 0) {
        res.set_content_provider(size_t(reply.streamLength), reply.contentType,
            [provide](size_t offset, size_t, httplib::DataSink &sink) { return provide(offset, sink); });
    } else {
        res.set_chunked_content_provider(reply.contentType, provide);
    }
}

// The whole length announced, then one byte every intervalMs.
void SiteServer::sendSlowly(httplib::Response &res, const SiteReply &reply, int intervalMs)
{
    // The copy outlives the reply for as long as the provider runs. Each call writes one byte at
    // the offset, ignoring the length asked, so a 100-byte body at 1000 ms takes about 100 s.
    auto body = std::make_shared<std::string>(reply.body);
    res.set_content_provider(
        body->size(), reply.contentType.c_str(), [body, intervalMs](size_t offset, size_t, httplib::DataSink &sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
            return sink.write(body->data() + offset, 1);
        });
}
