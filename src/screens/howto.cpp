#include "screens/howto.h"

void howto_screen() {}
