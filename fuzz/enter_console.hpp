// A console for fuzzing: every wait for a key is answered with Enter at once.
#pragma once

void useFuzzConsole();
