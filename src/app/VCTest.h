#pragma once

#include "core/FetchedReply.h"
#include "platform/navigation/ViewController.h"

#include <QJsonArray>
#include <QPointer>
#include <QString>

class CellCollectionView;
class GetData;
class ProgressIndicator;
class QLabel;
class LabeledTextField;
class QPushButton;

// The first screen of a demo build: the reader picks one of the demo sites
// of the builder's catalogue, or types the application key and e-mail
// address of a site; the screen looks the site up, stores its root address
// as "base_url" (every site URL is built on it from then on, also after a
// restart), fetches that site's settings document and moves on with the
// segue "goStart" to the splash. When the address is the stored one it moves
// on at once.
//
// Each request has a fetcher of its own, and each reply is handled as the
// reply of the request it answers. A look-up's "url" is taken only when it
// is an absolute http or https URL with a host; anything else leaves
// "base_url" as it was. While a look-up or a settings fetch runs, taps that
// would start another are ignored; once "goStart" has been performed the
// screen does nothing more.
class VCTest : public ViewController
{
    Q_OBJECT
public:
    enum class Request { Catalogue, LookUp, Setting };

    explicit VCTest(QWidget *parent = nullptr);
    ~VCTest() override;

    // The buttons' actions.
    void clickTest(); // look up the typed key and e-mail
    void clickDemo(); // the builder's demo site
    void hideKB();
    void clickSite(); // the builder's web site, in the browser
    void clickHelp(); // the builder's help page on demo mode, in the browser

    // Switches to the site whose root address is a.
    void prepareURL(const QString &a);

    // The outcome of each request.
    void onCompleteData(Request request, const FetchedReply &reply);
    // Whether fetcher is the one in flight for that request.
    bool isCurrentFetcher(Request request, const GetData *fetcher) const;
    void onError(Request request, int code);

    // The catalogue.
    int numberOfItems() const { return int(arr_demo_apps.size()); }
    void didSelectItem(int index);
    QJsonArray demoApps() const { return arr_demo_apps; }

    // Whether a look-up or a settings fetch is running.
    bool isBusy() const { return m_busy; }
    // Whether "goStart" has been performed.
    bool hasStarted() const { return m_started; }

    // The builder's pages opened by clickSite and clickHelp.
    static QString builderSiteUrl();
    static QString builderHelpUrl();

    // The look-up body: "email=%@&app_key=%@", each value with the characters
    // that form decoding would change or split on ("%", "&", "=", "+",
    // blanks and controls, letters outside ASCII) percent-encoded, so that
    // the service reads back exactly what was typed.
    static QString lookUpBody(const QString &email, const QString &key);

    // The outlets.
    LabeledTextField *txt_email() const { return m_txtEmail; }
    LabeledTextField *txt_appkey() const { return m_txtAppkey; }
    QLabel *lbl_1() const { return m_lbl1; }
    QLabel *lbl_2() const { return m_lbl2; }
    ProgressIndicator *loading() const { return m_loading; }
    ProgressIndicator *loading_demo_apps() const { return m_loadingDemoApps; }
    CellCollectionView *colV() const { return m_colV; }
    QPushButton *btnTest() const { return m_btnTest; }
    QPushButton *btnDemo() const { return m_btnDemo; }
    QPushButton *btnSite() const { return m_btnSite; }
    QPushButton *btnHelp() const { return m_btnHelp; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sendLookUp(const QString &email, const QString &key);
    void start(Request request, const QString &url, const QString *body = nullptr);
    void reloadCatalogue();
    void goStart();
    void showToast(const QString &text, bool longShow) const;
    void setBusy(bool busy);
    void placeCatalogueSpinner();

    QString str_demo_apps_link;
    QString str_update_setting_link;
    QJsonArray arr_demo_apps;

    LabeledTextField *m_txtEmail = nullptr;
    LabeledTextField *m_txtAppkey = nullptr;
    QLabel *m_lbl1 = nullptr;
    QLabel *m_lbl2 = nullptr;
    ProgressIndicator *m_loading = nullptr;
    ProgressIndicator *m_loadingDemoApps = nullptr;
    CellCollectionView *m_colV = nullptr;
    QPushButton *m_btnTest = nullptr;
    QPushButton *m_btnDemo = nullptr;
    QPushButton *m_btnSite = nullptr;
    QPushButton *m_btnHelp = nullptr;

    QPointer<GetData> m_requests[3];
    bool m_busy = false;
    bool m_started = false;
};
