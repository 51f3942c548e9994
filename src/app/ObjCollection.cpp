#include "app/ObjCollection.h"

#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/ParseData.h"
#include "core/ServiceRoots.h"
#include "core/Values.h"
#include "platform/store/Bundle.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/PlatformLog.h"

#include <QCborValue>
#include <QSysInfo>

#include <sys/utsname.h>

namespace
{
const QString InstallIdKey = QStringLiteral("install_id");
}

std::shared_ptr<ObjCollection> ObjCollection::create()
{
    return std::shared_ptr<ObjCollection>(new ObjCollection);
}

QString ObjCollection::reportUrl()
{
    return ServiceRoots::services() + QStringLiteral("/api/newav");
}

QString ObjCollection::reportBody(int event)
{
    // The identifier comes from the service and goes back to it: every value
    // travels as a form component, so that "&", "=", "+" or "%" in it cannot
    // add or change fields. Ordinary values are sent byte for byte.
    const QString values[] = {
        Bundle::bundleIdentifier(),
        QStringLiteral("0"),
        getDeviceName(),
        QStringLiteral("2"),
        getOsVersion(),
        readInstallID(),
        Bundle::infoValue(QStringLiteral("CFBundleVersion")).toString(),
        QString::number(event),
    };
    const char *names[] = { "pkg_name", "time", "device", "os", "osver", "install_id", "appver", "event" };
    QString body;
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            body += QLatin1Char('&');
        body += QLatin1String(names[i]) + QLatin1Char('=') + LInkMaker::inValue(values[i]);
    }
    return body;
}

void ObjCollection::setAV(int event)
{
    auto request = GetData::create();
    // The report holds itself through its request until the answer came.
    request->setGdata_delegate(std::static_pointer_cast<GetDataDelegate>(shared_from_this()));
    request->getByPost(reportUrl(), reportBody(event));
}

void ObjCollection::onCompleteData(const FetchedReply &reply)
{
    const QJsonValue id = Values::get(Values::get(reply.json, QStringLiteral("av")), InstallIdKey);
    // Only a text or a number is an identifier.
    if (!id.isString() && !id.isDouble())
        return;
    const QString text = Values::describe(id);
    // The identifier goes back with every report: an oversized one is not kept.
    if (text.size() > MaxInstallIdLength) {
        PlatformLog::write(lcNetwork(), QStringLiteral("Ignored install_id of %1 characters").arg(text.size()));
        return;
    }
    if (text == readInstallID())
        return;
    saveInstallID(text);
}

void ObjCollection::onError(int) { }

QString ObjCollection::readInstallID()
{
    const QCborValue stored = UserDefaults::standard().value(InstallIdKey);
    if (stored.isString())
        return stored.toString();
    if (stored.isInteger())
        return QString::number(stored.toInteger());
    return QStringLiteral("0");
}

void ObjCollection::saveInstallID(const QString &identifier)
{
    UserDefaults &store = UserDefaults::standard();
    store.setValue(InstallIdKey, QCborValue(identifier));
    store.synchronize();
}

QString ObjCollection::getDeviceName()
{
    struct utsname info;
    if (uname(&info) != 0)
        return QSysInfo::currentCpuArchitecture();
    return QString::fromUtf8(info.machine);
}

QString ObjCollection::getOsVersion()
{
    return QSysInfo::kernelVersion();
}

QJsonValue ObjCollection::toDic(const QString &text) const
{
    return ParseData().toDic(text);
}
