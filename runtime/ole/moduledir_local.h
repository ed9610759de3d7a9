// The directory of a module's file: its name cut at the last backslash that
// is a character of its own (not the trail byte of a double-byte one).
#pragma once

#include <string>

#include <windows.h>

bool module_directory(HMODULE module, std::string* out);
