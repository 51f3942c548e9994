#include "media/VCPlayer.h"

#include "core/AppSetting.h"
#include "core/LInkMaker.h"
#include "media/StoredFileList.h"
#include "platform/network/WebAddress.h"
#include "platform/widgets/PlayerView.h"

#include <QVBoxLayout>

namespace
{

const QString HistoryKey = QStringLiteral("playlist_history");
constexpr int TimeFontSize = 16; // the elapsed and total times

// The remote URL as given; a text that forms no URL (unescaped spaces,
// Persian letters) is escaped once as a GET URL.
QUrl remoteUrl(const QString &text)
{
    if (text.isEmpty())
        return QUrl();
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        url = QUrl(LInkMaker::escapeUrl(text), QUrl::StrictMode);
    return WebAddress::isWebUrl(url) ? url : QUrl();
}

} // namespace

VCPlayer::VCPlayer(QWidget *parent)
    : ViewController(parent)
    , m_playerView(new PlayerView(this))
{
    m_playerView->setObjectName(QStringLiteral("playerView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_playerView);
}

void VCPlayer::setFile(const QVariant &file)
{
    m_file = ObjFile::fromVariant(file);
}

void VCPlayer::viewDidLoad()
{
    ViewController::viewDidLoad();
    setApprance();
    savePlayList();
}

void VCPlayer::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_setupCount > 0)
        return; // the player set up earlier keeps playing
    ++m_setupCount;
    const QUrl url = playbackUrl();
    if (!url.isEmpty())
        play(url);
}

void VCPlayer::setApprance()
{
    setTitle(m_file.title());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppSetting().getColor(QStringLiteral("CLR_MBG")));
    setPalette(pal);
    setAutoFillBackground(true);
    // Bold: the face's Persian zero is a dot, too faint on the dark bar
    // in its light weight.
    QFont timeFont = AppSetting().getFont(TimeFontSize);
    timeFont.setBold(true);
    m_playerView->setTimeFont(timeFont);
}

void VCPlayer::savePlayList()
{
    const StoredFileList history(HistoryKey);
    if (!history.contains(m_file.url()))
        history.addToFront(m_file);
}

QUrl VCPlayer::playbackUrl() const
{
    if (!m_file.url().isEmpty() && m_file.hasLocalFile())
        return QUrl::fromLocalFile(m_file.getLocalPath());
    return remoteUrl(m_file.url());
}

void VCPlayer::play(const QUrl &url)
{
    m_playerView->play(url);
}
