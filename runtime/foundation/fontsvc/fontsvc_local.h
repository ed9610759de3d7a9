// What the font services' files share.
#pragma once

#include "winuser.h"

namespace fontsvc {

// Whether a picker control is a combo box (class "ComboBox", without case)
// rather than a list box.
bool is_combo(HWND control);

}  // namespace fontsvc
