#pragma once

#include "core/GetDataDelegate.h"

#include <QJsonValue>
#include <QString>

#include <memory>

// The install report to the usage-report service: which application, device,
// system and version, and the installation's identifier, which the service
// answers with and which is sent back with every later report. Fire and
// forget: a report made with create() lives until its answer is delivered.
class ObjCollection : public GetDataDelegate, public std::enable_shared_from_this<ObjCollection>
{
public:
    static std::shared_ptr<ObjCollection> create();

    static constexpr qsizetype MaxInstallIdLength = 256;

    // Sends the report of the event (the splash sends 1).
    void setAV(int event);

    // Keeps the answer's identifier; one longer than MaxInstallIdLength
    // characters is ignored and logged.
    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    // The stored "install_id" as text, or "0" when there is none.
    static QString readInstallID();
    // Stores the identifier under "install_id", durably.
    static void saveInstallID(const QString &identifier);
    // The machine's hardware identifier (the system identification's
    // machine field, e.g. "x86_64").
    static QString getDeviceName();
    // The operating system's version text (the kernel release).
    static QString getOsVersion();
    // The report's address: the services root and "/api/newav".
    static QString reportUrl();
    // The report's form body; every value is encoded as a form component.
    static QString reportBody(int event);

    QJsonValue toDic(const QString &text) const;

private:
    ObjCollection() = default;
};
