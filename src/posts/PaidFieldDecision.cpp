/*
 * Pure functions over a field's sale terms: atTap picks the first step of a tap, opens judges the
 * refreshed state, and offers lists the purchases when the field does not open.
 */
#include "posts/PaidFieldDecision.h"

#include "posts/ObjPostMeta.h"

PaidFieldDecision::Field PaidFieldDecision::fieldOf(const ObjPostMeta &meta)
{
    return Field { meta.vip(), meta.single() };
}

bool PaidFieldDecision::isFree(const Field &field)
{
    // A price of 0 or below counts as not sold singly, so single -1 with vip false is free.
    return !field.vip && field.single < 1;
}

PaidFieldDecision::Step PaidFieldDecision::atTap(const Field &field, bool loggedIn)
{
    if (isFree(field))
        return Step::Open;
    return loggedIn ? Step::AskPaidState : Step::AskToLogIn;
}

bool PaidFieldDecision::opens(const Field &field, const PaidState &state)
{
    if (isFree(field))
        return true;
    if (field.vip && state.vipDays >= 1)
        return true;
    // boughtSingly counts only when the field is priced at 1 or more.
    return field.single >= 1 && state.boughtSingly;
}

QList<PaidFieldDecision::Offer> PaidFieldDecision::offers(const Field &field)
{
    QList<Offer> list;
    if (field.vip)
        list.append(Offer::Subscription);
    if (field.single >= 1)
        list.append(Offer::Single);
    return list;
}
