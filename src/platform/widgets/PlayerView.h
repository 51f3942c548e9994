#pragma once

#include <QMediaPlayer>
#include <QUrl>
#include <QWidget>

class QAudioOutput;
class QLabel;
class QSlider;
class QToolButton;
class QVideoWidget;

// The media player view: a QMediaPlayer (GStreamer backend) with its
// QAudioOutput and a QVideoWidget, under a bar of controls: play/pause, a
// seek bar between the elapsed and the total time, and the volume.
//
// Owns its player; the player stops when the view is destroyed. Only http,
// https and local file URLs are played; any other URL plays nothing.
// Subtitles (closed captions) are shown when the file has a track.
// Main thread only.
class PlayerView : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerView(QWidget *parent = nullptr);
    ~PlayerView() override;

    // Sets the source and starts playing. Answers false (and plays nothing)
    // for a URL that is not http, https or a local file. A URL that cannot
    // be played, and a playback that fails, stop the player and show why
    // in the status line between the picture and the controls.
    bool play(const QUrl &url);
    void pause();
    // Plays on; after a failed playback the source is set again, so that
    // the medium is asked for anew.
    void resume();
    void togglePlayback();

    QUrl source() const;
    QMediaPlayer *player() const { return m_player; }
    QAudioOutput *audioOutput() const { return m_audio; }
    QVideoWidget *videoWidget() const { return m_video; }

    QToolButton *playButton() const { return m_playButton; }
    QSlider *seekBar() const { return m_seek; }
    QSlider *volumeBar() const { return m_volume; }
    QLabel *elapsedLabel() const { return m_elapsed; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *statusLabel() const { return m_status; }
    // The elapsed and total times' font (the application's face at a
    // readable size unless set).
    void setTimeFont(const QFont &font);

    // "m:ss", or "h:mm:ss" from an hour on.
    static QString timeText(qint64 milliseconds);
    static bool isPlayableUrl(const QUrl &url);

private:
    void updatePlayButton();
    void updatePosition(qint64 position);
    void updateDuration(qint64 duration);
    void showError(QMediaPlayer::Error error);
    void showFailure(const QString &reason);
    void chooseSubtitles();

    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    QVideoWidget *m_video;
    QToolButton *m_playButton;
    QSlider *m_seek;
    QSlider *m_volume;
    QLabel *m_elapsed;
    QLabel *m_total;
    QLabel *m_status;
    bool m_seeking = false;
    bool m_failed = false;
};
