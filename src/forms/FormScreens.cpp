/*
 * Registers VCProfRegister on the given storyboard by name; a null storyboard does nothing.
 */
#include "forms/FormScreens.h"

#include "forms/VCProfRegister.h"
#include "platform/navigation/Storyboard.h"

void FormScreens::registerScreens(Storyboard *main)
{
    if (!main)
        return;
    main->registerScreen<VCProfRegister>(QStringLiteral("VCProfRegister"));
}
