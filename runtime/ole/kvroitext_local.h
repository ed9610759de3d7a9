// A string of the runtime library's table, for the dialogs and lists of
// the insert-object road ("" when the table has none).
#pragma once

#include <string>

#include <windows.h>

std::string kvroi_resource_text(UINT id);
