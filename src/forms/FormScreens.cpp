#include "forms/FormScreens.h"

#include "forms/VCProfRegister.h"
#include "platform/Storyboard.h"

void FormScreens::registerScreens(Storyboard *main)
{
    if (!main)
        return;
    main->registerScreen<VCProfRegister>(QStringLiteral("VCProfRegister"));
}
