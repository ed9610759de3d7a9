// The compiled definitions the runtime library carries among its own
// entries ("typ(<name>)" loads them): each source file of the definitions
// folder, compiled and written as the image entry "<name>.rzo".
#pragma once

// Compiles every "<name>.srd" of the folder and writes its image into the
// library as "<name>.rzo"; 0, or 1 with the failing definition and the
// reason on stderr.
int rzimage_write_definitions(const char* library, const char* folder);
