#pragma once

#include "ObserverRecorder.h"

#include "platform/widgets/ToastView.h"

// Records the toasts shown (see ObserverRecorder for the two ways).
class ToastRecorder : public ObserverRecorder<ToastView, ToastView::Record>
{
};
