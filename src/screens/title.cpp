#include "screens/title.h"

int Mchoice;

void title_menu() {}
