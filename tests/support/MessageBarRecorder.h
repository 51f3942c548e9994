#pragma once

#include "ObserverRecorder.h"

#include "platform/widgets/MessageBar.h"

// Records the message bars shown (see ObserverRecorder for the two ways).
class MessageBarRecorder : public ObserverRecorder<MessageBar, MessageBar::Shown>
{
};
