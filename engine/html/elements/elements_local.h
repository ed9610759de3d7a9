// Helpers the page-element writers share.
#ifndef RZ_HTML_ELEMENTS_ELEMENTS_LOCAL_H
#define RZ_HTML_ELEMENTS_ELEMENTS_LOCAL_H

#include <string>

namespace rzelements {

// A text as it stands inside a quoted script literal (the script escape).
std::string escaped(const char* text);

}  // namespace rzelements

#endif
