// The title menu.
#pragma once

extern int Mchoice;  // highlighted title item, 0..2, never reset

void title_menu();
