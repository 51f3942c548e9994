/*
 * Answers whether a field carries no subscription or single-purchase terms.
 */
#include "posts/ObjPostMeta.h"

bool ObjPostMeta::isFree() const
{
    return !m_vip && m_single < 1;
}
