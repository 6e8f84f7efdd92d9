// The how-to-play screen.
#pragma once

void howto_screen();
