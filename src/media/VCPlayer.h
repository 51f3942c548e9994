#pragma once

#include "media/ObjFile.h"
#include "platform/navigation/ViewController.h"

#include <QUrl>
#include <QVariant>

class PlayerView;

// The player of one media file: its downloaded copy when there is one, else
// its remote URL (http or https only), started without a tap. Opening the
// screen records the file once in the played-files history
// ("playlist_history"), whether or not it then plays. Opened by
// AppSetting::goPlayer, which sets the file first. The player is set up
// once, the first time the screen is about to appear, and stops with the
// screen.
class VCPlayer : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QVariant file READ fileVariant WRITE setFile)
public:
    explicit VCPlayer(QWidget *parent = nullptr);

    // An ObjFile or its dictionary form.
    void setFile(const QVariant &file);
    QVariant fileVariant() const { return QVariant::fromValue(m_file); }
    ObjFile file() const { return m_file; }

    // The title is the file's title.
    void setApprance();
    // Records the file at the front of the history unless its URL is there.
    void savePlayList();
    // What the player is given: the copy's file URL (made from its path, so
    // "?", "#" and "%" in the name stay part of it), else the remote URL,
    // else an empty URL (nothing to play).
    QUrl playbackUrl() const;
    // Plays the URL in the screen's player view.
    void play(const QUrl &url);

    PlayerView *playerView() const { return m_playerView; }
    // How many times playback was set up (once per screen).
    int setupCount() const { return m_setupCount; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    ObjFile m_file;
    PlayerView *m_playerView;
    int m_setupCount = 0;
};
