/*
 * Puts a QMediaPlayer, its QAudioOutput and a QVideoWidget above a status line and a bar of
 * controls, and keeps the two sides in step. Player signals move the controls: the state sets the
 * play glyph, the position moves the seek bar, and the duration sets the bar's range. User actions
 * on the button and sliders call back into the player. Two flags are shared between the slots.
 * m_seeking stops position updates from moving a slider that is being dragged. m_failed is set by
 * showFailure() and cleared by play() and resume(), so each failure is reported once and the next
 * try loads the source afresh.
 */
#include "platform/widgets/PlayerView.h"

#include "platform/network/WebAddress.h"

#include "platform/style/IconFont.h"
#include "platform/style/SiteText.h"
#include "platform/system/PlatformLog.h"

#include <QApplication>
#include <QAudioOutput>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaMetaData>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace
{

// The one text the user sees for any failure; the reason is only logged.
const QString FailedText = QStringLiteral("پخش این فایل ممکن نیست");
// The time labels' pixel size until setTimeFont() replaces the font.
constexpr int DefaultTimePixelSize = 20;

// An icon-font glyph on a flat 40×40 button.
QToolButton *iconButton(const QString &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setFont(IconFont::font(18));
    button->setText(IconFont::glyph(icon));
    button->setAutoRaise(true);
    button->setFixedSize(40, 40);
    return button;
}

} // namespace

PlayerView::PlayerView(QWidget *parent)
    : QWidget(parent)
    , m_player(new QMediaPlayer(this))
    , m_audio(new QAudioOutput(this))
    , m_video(new QVideoWidget(this))
{
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video);
    // 0.8 matches the volume slider's starting value of 80, so both agree before the slider is
    // touched.
    m_audio->setVolume(0.8f);

    QPalette dark = m_video->palette();
    dark.setColor(QPalette::Window, Qt::black);
    m_video->setPalette(dark);
    m_video->setAutoFillBackground(true);

    // Outside the video surface: on a real window system the video widget
    // draws over any child of its own.
    m_status = SiteText::label(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setLayoutDirection(Qt::RightToLeft);
    m_status->setAutoFillBackground(true);
    // White text on dark red, shown only after a failure.
    QPalette failed = m_status->palette();
    failed.setColor(QPalette::Window, QColor(0x8e, 0x1b, 0x1b));
    failed.setColor(QPalette::WindowText, Qt::white);
    m_status->setPalette(failed);
    m_status->setContentsMargins(8, 8, 8, 8);
    m_status->hide();

    // The controls read left to right like every player's, whatever the
    // language: time runs from left to right on the seek bar.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("controls"));
    bar->setLayoutDirection(Qt::LeftToRight);
    // Light controls on a dark bar under the dark picture, whatever the
    // screen's own colours.
    bar->setAutoFillBackground(true);
    QPalette controls = bar->palette();
    controls.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    controls.setColor(QPalette::WindowText, Qt::white);
    controls.setColor(QPalette::ButtonText, Qt::white);
    controls.setColor(QPalette::Button, QColor(0x20, 0x20, 0x20));
    bar->setPalette(controls);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    m_playButton = iconButton(QStringLiteral("fa-play"), bar);
    m_playButton->setObjectName(QStringLiteral("play"));
    m_elapsed = new QLabel(timeText(0), bar);
    m_elapsed->setObjectName(QStringLiteral("elapsed"));
    m_seek = new QSlider(Qt::Horizontal, bar);
    m_seek->setObjectName(QStringLiteral("seek"));
    // An empty range until durationChanged gives the length, so nothing can be sought before the
    // medium is known.
    m_seek->setRange(0, 0);
    m_total = new QLabel(timeText(0), bar);
    m_total->setObjectName(QStringLiteral("total"));
    // The application's face, large enough that its digits (a zero is a
    // dot in Persian faces) can be read.
    QFont timeFont = QApplication::font();
    timeFont.setPixelSize(DefaultTimePixelSize);
    setTimeFont(timeFont);
    auto *volumeIcon = new QLabel(IconFont::glyph(QStringLiteral("fa-volume-up")), bar);
    volumeIcon->setFont(IconFont::font(16));
    m_volume = new QSlider(Qt::Horizontal, bar);
    m_volume->setObjectName(QStringLiteral("volume"));
    m_volume->setRange(0, 100);
    m_volume->setValue(80);
    m_volume->setFixedWidth(90);
    row->addWidget(m_playButton);
    row->addWidget(m_elapsed);
    // Stretch 1 gives the seek bar all the spare width.
    row->addWidget(m_seek, 1);
    row->addWidget(m_total);
    row->addSpacing(8);
    row->addWidget(volumeIcon);
    row->addWidget(m_volume);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The video takes all the spare height; the status line and the bar keep their own.
    column->addWidget(m_video, 1);
    column->addWidget(m_status);
    column->addWidget(bar);

    connect(m_playButton, &QToolButton::clicked, this, &PlayerView::togglePlayback);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &PlayerView::updatePlayButton);
    connect(m_player, &QMediaPlayer::positionChanged, this, &PlayerView::updatePosition);
    connect(m_player, &QMediaPlayer::durationChanged, this, &PlayerView::updateDuration);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &PlayerView::showError);
    // When an error and InvalidMedia both arrive, the m_failed guard in showFailure() reports only
    // one of them.
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // A file the backend cannot read at all may end here without an error.
        if (status == QMediaPlayer::InvalidMedia)
            showFailure(QStringLiteral("invalid media"));
    });
    connect(m_player, &QMediaPlayer::tracksChanged, this, &PlayerView::chooseSubtitles);
    // While the handle is held, position updates leave the slider alone; the player seeks once, on
    // release.
    connect(m_seek, &QSlider::sliderPressed, this, [this] { m_seeking = true; });
    connect(m_seek, &QSlider::sliderReleased, this, [this] {
        m_seeking = false;
        m_player->setPosition(m_seek->value());
    });
    // Clicks on the groove, keys and the wheel seek at once. SliderMove is a drag, which seeks on
    // release. sliderPosition() is read because value() has not been updated yet when
    // actionTriggered is emitted.
    connect(m_seek, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && !m_seeking)
            m_player->setPosition(m_seek->sliderPosition());
    });
    // Maps 0..100 to 0.0..1.0, for example 80 to 0.8.
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) { m_audio->setVolume(float(value) / 100.0f); });
}

PlayerView::~PlayerView()
{
    // Stopped while the outputs still exist, before QObject deletes the children.
    m_player->stop();
}

// A local file needs a non-empty path, so a bare "file:" URL is refused; every other scheme is
// left to WebAddress::isWebUrl.
bool PlayerView::isPlayableUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.isLocalFile())
        return !url.toLocalFile().isEmpty();
    return WebAddress::isWebUrl(url);
}

bool PlayerView::play(const QUrl &url)
{
    // A refused URL leaves the current source as it is and only shows the status line.
    if (!isPlayableUrl(url)) {
        PlatformLog::write(lcMedia(), QStringLiteral("PlayerView: not a playable address"));
        m_status->setText(FailedText);
        m_status->show();
        return false;
    }
    m_status->hide();
    // Cleared so that a failure of the new source is reported.
    m_failed = false;
    m_player->setSource(url);
    m_player->play();
    return true;
}

void PlayerView::pause()
{
    m_player->pause();
}

void PlayerView::resume()
{
    const QUrl url = m_player->source();
    // With no source there is nothing to resume.
    if (url.isEmpty())
        return;
    m_status->hide();
    if (m_failed) {
        // After a failure the backend keeps its broken pipeline and plays
        // nothing: the source is set anew, so the medium is asked for again.
        m_failed = false;
        // Setting the empty URL first makes the second call a real change of source, so the
        // backend loads the medium again.
        m_player->setSource(QUrl());
        m_player->setSource(url);
    }
    m_player->play();
}

void PlayerView::setTimeFont(const QFont &font)
{
    m_elapsed->setFont(font);
    m_total->setFont(font);
}

void PlayerView::togglePlayback()
{
    // Every state but playing (paused or stopped) resumes.
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        pause();
    else
        resume();
}

QUrl PlayerView::source() const
{
    return m_player->source();
}

QString PlayerView::timeText(qint64 milliseconds)
{
    // Negatives count as 0 and milliseconds are truncated. For example, 3725000 gives 3725 s, so
    // "1:02:05", and 65999 gives 65 s, so "1:05"; minutes are not padded below an hour.
    const qint64 seconds = qMax<qint64>(0, milliseconds) / 1000;
    const qint64 hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

void PlayerView::updatePlayButton()
{
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    m_playButton->setText(IconFont::glyph(playing ? QStringLiteral("fa-pause") : QStringLiteral("fa-play")));
}

void PlayerView::updatePosition(qint64 position)
{
    if (!m_seeking)
        m_seek->setValue(int(qMin<qint64>(position, INT_MAX)));
    // The label follows playback even while the handle is dragged.
    m_elapsed->setText(timeText(position));
}

void PlayerView::updateDuration(qint64 duration)
{
    m_seek->setRange(0, int(qMin<qint64>(duration, INT_MAX)));
    m_seek->setSingleStep(1000);
    // A page step is a tenth of the length, kept between 1 s and 30 s: 2 min gives 12000 ms, 10
    // min gives 30000 and 5 s gives 1000.
    m_seek->setPageStep(int(qBound(qint64(1000), duration / 10, qint64(30000))));
    m_total->setText(timeText(duration));
}

void PlayerView::showError(QMediaPlayer::Error error)
{
    // NoError is emitted when the error is cleared; it is not a failure.
    if (error == QMediaPlayer::NoError)
        return;
    showFailure(m_player->errorString());
}

void PlayerView::showFailure(const QString &reason)
{
    if (m_failed)
        return; // one failure, told once (an error and an unreadable medium come together)
    m_failed = true;
    PlatformLog::write(lcMedia(), QStringLiteral("PlayerView: playback failed: ") + reason);
    // The backend stays in the playing state after an error: stopped here,
    // so the play button offers another try.
    m_player->stop();
    // Called directly so the button shows play even if stop() causes no state change.
    updatePlayButton();
    m_status->setText(FailedText);
    m_status->show();
}

void PlayerView::chooseSubtitles()
{
    // Picks the first track only when none is active, so a track already chosen stays; a file
    // without subtitle tracks is left alone.
    if (!m_player->subtitleTracks().isEmpty() && m_player->activeSubtitleTrack() < 0)
        m_player->setActiveSubtitleTrack(0);
}
