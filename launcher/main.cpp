// The process entry: the WinMain-shaped entry with this program's instance,
// no previous instance, the command line and the normal show command. The
// exit status is the low 8 bits of its 32-bit result.
#include "launcher.h"

int main() { return WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL) & 0xFF; }
