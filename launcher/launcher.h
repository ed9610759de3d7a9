// The launcher: the program as which a compiled application is shipped. Its
// entry cuts its own program name off the process command line and hands
// the rest, with its instance and show command, to the runtime, whose result
// is the process's exit code.
#pragma once

#include <stdint.h>
#include <windows.h>

// The application's icon: the launcher's icon group of this id.
#define LAUNCHER_ICON_ID 1000

// The argument text of a command line: what follows the program name. A
// quoted name ends at its closing quote, and the two characters from there
// are skipped; an unquoted one ends at the first blank after its first
// character, and that blank is skipped. A quote or blank byte that belongs
// to a double-byte character ends no name. A static empty text when nothing
// follows the name (an unclosed quote, at most one character behind the
// closing quote, no blank) or the line is empty.
const char* launcher_argument_text(const char* command_line);

// The entry: runs the application behind the launcher's image with the
// process command line (the argument text passed here is not read).
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show_command);
