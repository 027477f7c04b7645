/*
 * Creates the shared signal object on first use and returns it afterwards.
 */
#include "ui/widgets/key_state_signal.h"

KeyStateSignal &KeyStateSignal::shared()
{
    static KeyStateSignal signal;
    return signal;
}
