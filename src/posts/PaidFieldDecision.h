#pragma once

#include <QList>

class ObjPostMeta;

// What a tap on a custom field of a post leads to, as plain decisions: no
// widgets, no requests. The post screen asks it at the tap (open at once,
// ask the reader to log in, or ask the site for the reader's paid-content
// state first) and again with the fresh state (open, or offer the
// purchases).
//
// A field is free when it is neither for subscribers ("vip") nor sold singly
// at a positive price ("single" of 1 or more). With the fresh state, a
// subscribers' field opens for at least one day of subscription left, a field
// sold singly opens when the reader bought it; a field sold both ways opens
// either way. Otherwise the purchase sheet offers the subscription (for a
// subscribers' field) and then the single purchase (for a field sold singly).
class PaidFieldDecision
{
public:
    // A field as the decision sees it.
    struct Field {
        bool vip = false;
        int single = 0;
    };
    // The reader's fresh paid-content state for the field.
    struct PaidState {
        int vipDays = 0;
        bool boughtSingly = false;
    };

    enum class Step { Open, AskToLogIn, AskPaidState };
    enum class Offer { Subscription, Single };

    static Field fieldOf(const ObjPostMeta &meta);

    static bool isFree(const Field &field);
    // The first step of a tap.
    static Step atTap(const Field &field, bool loggedIn);
    // With the fresh state: whether the field opens.
    static bool opens(const Field &field, const PaidState &state);
    // The purchases the sheet offers for the field, in order.
    static QList<Offer> offers(const Field &field);
};
