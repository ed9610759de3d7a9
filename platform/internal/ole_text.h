// Wide texts of the OLE interfaces and the code page of the registry and the
// windows: what the modules of the layer that speak OLE share.
#pragma once

#include <string>

#include "objbase.h"

namespace kvcom {

// The text in code page 932 (an unmappable character becomes '?').
std::string narrow(LPCOLESTR text, UINT code_page = 0 /* CP_ACP */);
// A copy in a block of the task allocator; null when memory runs out.
LPOLESTR task_copy(const std::string& narrow_text);

}  // namespace kvcom
