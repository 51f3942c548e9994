/*
 * Carries a tap on a post's custom field through to what it opens. PaidFieldDecision supplies the
 * first step. For a paid field, FileShopSetting refreshes the reader's paid-content state, and the
 * answer comes back to afterUpdateUserInfo, which opens the field or shows the purchase sheet.
 * m_tapSerial ties each answer to its own tap, and m_selected_meta holds the field that
 * openSelectedMeta acts on.
 */
#include "posts/PaidFieldFlow.h"

#include "accounts/FileShopSetting.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/navigation/ViewController.h"
#include "platform/system/PlatformLog.h"
#include "platform/widgets/AlertSheet.h"
#include "posts/PaidFieldDecision.h"

#include <QApplication>
#include <QPointer>

// The screen is the parent, so the flow is deleted along with the screen.
PaidFieldFlow::PaidFieldFlow(ViewController *screen)
    : QObject(screen)
    , m_screen(screen)
{
}

void PaidFieldFlow::prepareOpenMeta(const ObjPostMeta &meta)
{
    // Without setPost a tap does nothing, since both the purchase check and the media sheet read
    // the post.
    if (!m_post)
        return;
    m_selected_meta = meta;
    // A later tap makes the answer of any earlier one stale.
    const int tap = ++m_tapSerial;
    // The log-in state is read at the tap; a reader who logs in afterwards must tap again.
    switch (PaidFieldDecision::atTap(PaidFieldDecision::fieldOf(meta), UserSetting().hasLogin())) {
    case PaidFieldDecision::Step::Open:
        openSelectedMeta();
        return;
    case PaidFieldDecision::Step::AskToLogIn:
        AppSetting().showToast(QStringLiteral("جهت استفاده از این محتوا باید وارد حساب کاربری شوید"), true);
        return;
    case PaidFieldDecision::Step::AskPaidState:
        updateUserInfo(tap, meta);
        return;
    }
}

bool PaidFieldFlow::isTopScreen() const
{
    if (!m_screen->isAppeared() || m_screen->presentedViewController())
        return false;
    // A sheet or dialog that is a window of its own (the share sheet, an
    // action sheet) covers the post as well.
    const QWidget *modal = QApplication::activeModalWidget();
    // The post's own window being the active modal widget does not count as covering it.
    if (modal && modal != m_screen->window())
        return false;
    const NavigationController *nav = m_screen->navigationController();
    return !nav || (nav->topViewController() == m_screen && !nav->presentedViewController());
}

void PaidFieldFlow::updateUserInfo(int tap, const ObjPostMeta &meta)
{
    // The refresh may answer after the screen, and the flow with it, is gone; the guarded pointer
    // is null then.
    QPointer<PaidFieldFlow> self(this);
    FileShopSetting::updateUserInfo(this, [self, tap, meta] {
        // Only the latest tap's answer counts: after taps 1 and 2, the answer for tap 1 sees
        // serial 2 and is ignored.
        if (!self || self->m_tapSerial != tap)
            return;
        // Its sheet or page would open over whatever covers the post: the
        // answer is dropped, and a tap once the post shows again asks anew.
        if (!self->isTopScreen()) {
            PlatformLog::write(lcNavigation(), QStringLiteral("Paid field answer dropped: the post is covered"));
            return;
        }
        self->afterUpdateUserInfo(meta);
    });
}

void PaidFieldFlow::afterUpdateUserInfo(const ObjPostMeta &meta)
{
    const FileShopSetting shop;
    // openSelectedMeta reads m_selected_meta, so it is set to the answered field before deciding.
    m_selected_meta = meta;
    const PaidFieldDecision::Field field = PaidFieldDecision::fieldOf(meta);
    PaidFieldDecision::PaidState state;
    state.vipDays = shop.vipDayRemain();
    // Purchases are looked up by the post id as decimal text together with the field's key; a
    // field not sold singly is never looked up.
    state.boughtSingly = field.single >= 1 && shop.isSignlePayed(QString::number(m_post->getID()), meta.meta_key());
    if (PaidFieldDecision::opens(field, state))
        openSelectedMeta();
    else
        showBuyMethod(meta);
}

void PaidFieldFlow::openSelectedMeta()
{
    if (!m_selected_meta || !m_post)
        return;
    const ObjPostMeta &meta = *m_selected_meta;
    const QString type = meta.meta_type();
    if (type == QLatin1String("music") || type == QLatin1String("video")) {
        // The media sheet downloads or plays this file, labelled with the post's title and
        // picture; it is also kept for selectedFile().
        ObjFile file;
        file.setUrl(meta.meta_value());
        file.setTitle(m_post->getTitle());
        file.setImage(m_post->getIndexImage());
        m_selectedFile = file;
        showMenuWithMultimedia();
    } else if (type == QLatin1String("text")) {
        AppSetting().goWebView(meta.meta_value(), 2, m_screen->navigationController());
    } else if (type == QLatin1String("image") || type == QLatin1String("file") || type == QLatin1String("link")) {
        AppSetting().goWebView(meta.meta_value(), 1, m_screen->navigationController());
    }
}

AlertSheet *PaidFieldFlow::makeSheet() const
{
    const AppSetting setting;
    auto *sheet = new AlertSheet(m_screen->window());
    sheet->setButtonTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
    sheet->setButtonBackgroundColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    sheet->setButtonFont(setting.getFont(15));
    return sheet;
}

void PaidFieldFlow::showMenuWithMultimedia()
{
    if (!m_selectedFile)
        return;
    // The buttons capture a copy, so a later tap that replaces m_selectedFile does not change what
    // this sheet acts on.
    const ObjFile file = *m_selectedFile;
    QPointer<PaidFieldFlow> self(this);
    AlertSheet *sheet = makeSheet();
    // The sheet can outlive the flow, so each button checks the guarded pointer first.
    sheet->addButton(QStringLiteral("دانلود"), [self, file] {
        if (self)
            AppSetting().goDownloadManager(QVariant::fromValue(file), self->m_screen->navigationController());
    });
    sheet->addButton(QStringLiteral("پخش"), [self, file] {
        if (self)
            AppSetting().goPlayer(QVariant::fromValue(file), self->m_screen->navigationController());
    });
    sheet->showAlert(QPixmap(), AppSetting().getColor(QStringLiteral("CLR_ACTBG")), QStringLiteral("انتخاب کنید"),
        file.title(), QStringLiteral("بستن"), 0);
}

void PaidFieldFlow::showBuyMethod(const ObjPostMeta &meta)
{
    QPointer<PaidFieldFlow> self(this);
    AlertSheet *sheet = makeSheet();
    // Buttons follow the order of offers: subscription first, then the single purchase; a field
    // sold both ways shows both.
    for (const PaidFieldDecision::Offer offer : PaidFieldDecision::offers(PaidFieldDecision::fieldOf(meta))) {
        if (offer == PaidFieldDecision::Offer::Subscription) {
            sheet->addButton(QStringLiteral("تمدید اکانت"), [self] {
                // A subscription is not tied to this field, so an empty field goes with it.
                if (self)
                    self->openPurchase(true, ObjPostMeta());
            });
        } else {
            sheet->addButton(QStringLiteral("خرید تکی محصول"), [self, meta] {
                if (self)
                    self->openPurchase(false, meta);
            });
        }
    }
    // The message names the post and then the field, on two lines.
    const QString message = m_post->getTitle() + QLatin1Char('\n') + meta.meta_title();
    sheet->showAlert(QPixmap(), AppSetting().getColor(QStringLiteral("CLR_ACTBG")), QStringLiteral("خرید محتوا"),
        message, QStringLiteral("بستن"), 0);
}

void PaidFieldFlow::openPurchase(bool vipMode, const ObjPostMeta &meta)
{
    NavigationController *nav = m_screen->navigationController();
    if (!nav || !m_post)
        return;
    ViewController *order
        = Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCSubmitOrder"));
    if (!order)
        return;
    // Only a single purchase gets the post and the field as properties; a subscription order gets
    // vip_mode alone.
    order->setProperty("vip_mode", vipMode);
    if (!vipMode) {
        order->setProperty("post", QVariant::fromValue(*m_post));
        order->setProperty("meta", QVariant::fromValue(meta));
    }
    nav->pushViewController(order, true);
}
