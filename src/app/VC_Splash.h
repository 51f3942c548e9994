#pragma once

#include "core/GetDataDelegate.h"
#include "platform/navigation/ViewController.h"

#include <QPointer>
#include <QString>

#include <memory>

class AppSetting;
class GetData;
class ProgressIndicator;
class QLabel;

// The first screen of the application: the splash picture and a spinner
// while the settings and menu documents are brought up to date, then the
// segue "goMainPage". The install report leaves when the screen loads; the
// start-up run begins at the application's first activation (at once in
// demo builds). A failed fetch still opens the main page, with the
// documents stored at an earlier start.
//
// One run per launch: once the segue has been performed the screen no
// longer reacts to activations.
class VC_Splash : public ViewController, public GetDataDelegate
{
    Q_OBJECT
public:
    explicit VC_Splash(QWidget *parent = nullptr);
    ~VC_Splash() override;

    void becomeAlive();
    void Prepare();
    void update_setting();
    void afterUpdateSetting();

    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;

    QLabel *imgSplash() const { return img_splash; }
    ProgressIndicator *loadingIndicator() const;
    QString settingLink() const { return str_update_setting_link; }
    QString appostLink() const { return str_update_appost_link; }
    // Whether the run has ended with the segue.
    bool isFinished() const { return m_finished; }

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeViews();

    QLabel *img_splash = nullptr;
    QPointer<ProgressIndicator> loading;
    std::unique_ptr<AppSetting> apps;
    QPointer<GetData> gData;
    QString str_update_setting_link;
    QString str_update_appost_link;
    int m_activeObserver = 0;
    bool m_finished = false;
};
