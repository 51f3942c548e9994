#include "app/VC_Splash.h"

#include "accounts/SettingProfRegister.h"
#include "app/ObjCollection.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/LInkMaker.h"
#include "core/Values.h"
#include "platform/network/ImageLoader.h"
#include "platform/store/Bundle.h"
#include "platform/system/ApplicationLifecycle.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/ProgressIndicator.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

namespace
{

constexpr int SpinnerSize = 40;
constexpr int SpinnerBottomMargin = 72;

// The splash picture, filling the screen with its proportions kept (the
// parts that do not fit are cut off).
class SplashImageView : public QLabel
{
public:
    explicit SplashImageView(QWidget *parent)
        : QLabel(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QPixmap picture = pixmap();
        if (picture.isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize scaled = picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.drawPixmap(target, picture);
    }
};

} // namespace

VC_Splash::VC_Splash(QWidget *parent)
    : ViewController(parent)
{
    img_splash = new SplashImageView(this);
    img_splash->setObjectName(QStringLiteral("img_splash"));
    loading = new ProgressIndicator(this);
    loading->setObjectName(QStringLiteral("loading"));
    loading->hide();
    placeViews();
}

VC_Splash::~VC_Splash()
{
    NotificationCenter::defaultCenter().removeObservers(this);
}

ProgressIndicator *VC_Splash::loadingIndicator() const
{
    return loading.data();
}

void VC_Splash::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_activeObserver = NotificationCenter::defaultCenter().addObserver(
        ApplicationLifecycle::DidBecomeActive, this, [this](const Notification &) { becomeAlive(); });

    // The colours of the documents stored at an earlier start.
    loading->setIndicatorStyle(1);
    loading->setColor(AppSetting().getColor(QStringLiteral("CLR_ACTBG")));

    // A demo build reaches this screen while already active.
    if (Bundle::isTestMode())
        becomeAlive();

    ObjCollection::create()->setAV(1);
}

void VC_Splash::becomeAlive()
{
    if (m_finished)
        return;
    PlatformLog::write(lcScreens(), QStringLiteral("i am alive splash "));
    Prepare();
}

void VC_Splash::Prepare()
{
    // A new run lets the previous one go: its requests still in flight are
    // cancelled and deliver nothing.
    delete gData;
    gData = new GetData(this);
    gData->setGdata_delegate(this);
    // The documents are stored as their bytes came, with the JSON parsed
    // from them: their text is never needed.
    gData->setWantsText(false);
    apps = std::make_unique<AppSetting>();

    update_setting();

    // The picture of the documents stored at an earlier start: the new ones
    // have not arrived yet.
    const QString pictureUrl = Values::describe(apps->getValue(QStringLiteral("TXT_SPLASHPL")));
    PlatformLog::write(lcScreens(), QStringLiteral("SPLASH URL =%1").arg(pictureUrl));
    ImageLoader::setImageWithURLString(img_splash, pictureUrl, ImageLoader::placeholderImage());
}

void VC_Splash::update_setting()
{
    loading->show();
    const LInkMaker links;
    str_update_setting_link = links.getSetting();
    str_update_appost_link = links.getAppost();
    gData->get(str_update_setting_link);
    // The registration form comes along on its own fetcher; the segue does
    // not wait for it.
    SettingProfRegister().updateFrom();
}

void VC_Splash::onCompleteData(const FetchedReply &reply)
{
    if (m_finished || !gData)
        return;
    // The fetcher carries one request at a time: its URL is that of the
    // request that answered.
    const QString url = gData->URL();
    // A reply with an error status is no document, whatever its body: the
    // copy kept from the last good start stays.
    const int status = gData->status();
    const bool storable = status >= 200 && status < 300;
    if (url == str_update_setting_link) {
        PlatformLog::write(lcSettings(), QStringLiteral("Setting API"));
        if (storable)
            apps->UpdateSetting(reply);
        else
            PlatformLog::write(
                lcSettings(), QStringLiteral("Rejected document for setting_data: status %1").arg(status));
        gData->get(str_update_appost_link);
    } else if (url == str_update_appost_link) {
        PlatformLog::write(lcSettings(), QStringLiteral("APPOST API"));
        if (storable)
            apps->UpdateAppost(reply);
        else
            PlatformLog::write(
                lcSettings(), QStringLiteral("Rejected document for appost_data: status %1").arg(status));
        afterUpdateSetting();
    }
}

void VC_Splash::onError(int)
{
    if (m_finished)
        return;
    loading->hide();
    afterUpdateSetting();
}

void VC_Splash::afterUpdateSetting()
{
    if (m_finished)
        return;
    loading->hide();
    m_finished = true;
    NotificationCenter::defaultCenter().removeObserver(m_activeObserver);
    m_activeObserver = 0;
    performSegue(QStringLiteral("goMainPage"));
}

void VC_Splash::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    placeViews();
}

void VC_Splash::placeViews()
{
    img_splash->setGeometry(rect());
    loading->setGeometry(
        (width() - SpinnerSize) / 2, height() - SpinnerBottomMargin - SpinnerSize, SpinnerSize, SpinnerSize);
    loading->raise();
}
