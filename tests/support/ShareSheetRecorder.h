#pragma once

#include "ObserverRecorder.h"

#include "platform/widgets/ShareSheet.h"

// Records the items of every share sheet asked for, which then shows none
// (see ObserverRecorder for the two ways).
class ShareSheetRecorder : public ObserverRecorder<ShareSheet, QList<ShareSheet::Item>>
{
};
