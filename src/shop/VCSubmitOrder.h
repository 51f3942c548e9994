#pragma once

#include "core/GetDataDelegate.h"
#include "platform/navigation/ViewController.h"
#include "posts/ObjPost.h"
#include "posts/ObjPostMeta.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class CellMethods;
class GetData;
class ObjectListModel;
class ProgressIndicator;
class QLabel;
class QScrollArea;
class RippleButton;
class RowListView;

// The purchase screen. In subscription mode ("vip_mode" true) it lists the
// site's subscription plans; in single mode it describes one paid field of
// one post ("post", "meta") with its price. In both modes it lists the
// payment methods, which is always the one gateway "zarinpal". Submit opens
// the site's payment page in the in-app web page; when that page closes
// (by the reader or by the site's close marker) the screen leaves: the main
// page given as "vcMain" becomes the only screen, otherwise the screen pops
// back to its opener. Whether the payment went through is seen at the next
// refresh of the paid-content state.
//
// Properties are set before the view loads. Main thread only; the sale
// settings fetcher is the screen's child.
class VCSubmitOrder : public ViewController, public GetDataDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool vip_mode READ vip_mode WRITE setVip_mode)
    Q_PROPERTY(QObject *vcMain READ vcMain WRITE setVcMain)
    Q_PROPERTY(QVariant post READ postVariant WRITE setPostVariant)
    Q_PROPERTY(QVariant meta READ metaVariant WRITE setMetaVariant)

public:
    explicit VCSubmitOrder(QWidget *parent = nullptr);

    bool vip_mode() const { return m_vipMode; }
    void setVip_mode(bool vipMode) { m_vipMode = vipMode; }
    QObject *vcMain() const { return m_vcMain; }
    void setVcMain(QObject *mainPage) { m_vcMain = mainPage; }
    const ObjPost &post() const { return m_post; }
    void setPost(const ObjPost &post) { m_post = post; }
    const ObjPostMeta &meta() const { return m_meta; }
    void setMeta(const ObjPostMeta &meta) { m_meta = meta; }

    // ---- GetDataDelegate: the sale settings ----
    void onCompleteData(const FetchedReply &reply) override;
    void onError(int code) override;
    // Fills both lists from a sale settings reply whose "success" is true:
    // the plans as they come, and the gateway's entry (with "name") as the
    // only method; a reply without that entry offers no method.
    void handleSetting(const QString &reply);
    void handleSetting(const FetchedReply &reply);

    // ---- Lists ----
    int planCount() const { return int(m_arrServices.size()); }
    int methodCount() const { return int(m_arrMethods.size()); }
    // The text of a plan row: "اشتراک <time> روزه  | <price> تومان", the
    // days and the price as PriceText shows them.
    static QString planText(const QJsonValue &plan);
    QString planRowText(int row) const;
    QString methodRowText(int row) const;
    void selectService(int row);
    void selectMethod(int row);
    int selected_service() const { return m_selectedService; }
    int selected_method() const { return m_selectedMethod; }

    // ---- Submit ----
    // Checks the picks (a plan in subscription mode, then a method), each
    // missing one with its toast; then submitOrder().
    void clickSubmit();
    // Opens the payment page for the reader's user name.
    void submitOrder();
    // The payment page URL for the current picks and user name.
    QString paymentUrl() const;
    bool goPayed() const { return m_goPayed; }

    // ---- Views ----
    RowListView *tableService() const { return m_tableService; }
    RowListView *tableMethod() const { return m_tableMethod; }
    QLabel *lblSingle() const { return m_lblSingle; }
    RippleButton *btnSubmit() const { return m_btnSubmit; }
    ProgressIndicator *loading() const { return m_loading; }
    GetData *gd() const { return m_gd; }
    QString url_setting() const { return m_urlSetting; }

    // The text of a plan id for the payment page, as the site gave it: a
    // text as it is; a number as its JSON text in the reply (sourceText),
    // or without one its shortest decimal form; anything else "".
    static QString uniqidText(const QJsonValue &uniqid, const QString &sourceText = QString());

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QVariant postVariant() const { return QVariant::fromValue(m_post); }
    void setPostVariant(const QVariant &post);
    QVariant metaVariant() const { return QVariant::fromValue(m_meta); }
    void setMetaVariant(const QVariant &meta);

    void setApprance();
    void refreshSetting();
    void layoutScene();
    RowListView *makeTable(const QString &name, ObjectListModel *model, bool plans);
    void leave();

    bool m_vipMode = false;
    QPointer<QObject> m_vcMain;
    ObjPost m_post;
    ObjPostMeta m_meta;

    QJsonArray m_arrServices;
    QHash<int, QString> m_planIdNumbers; // the source text of numeric plan ids
    QList<QJsonObject> m_arrMethods;
    int m_selectedService = -1;
    int m_selectedMethod = -1;
    QString m_urlSetting;
    bool m_goPayed = false;

    GetData *m_gd = nullptr;
    ObjectListModel *m_services = nullptr;
    ObjectListModel *m_methods = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_lblServices = nullptr;
    QLabel *m_lblMethods = nullptr;
    RowListView *m_tableService = nullptr;
    RowListView *m_tableMethod = nullptr;
    QLabel *m_lblSingle = nullptr;
    RippleButton *m_btnSubmit = nullptr;
    ProgressIndicator *m_loading = nullptr;
};
