// Profiles: the input as the text of an initialization file, read through
// the section list, each section's entries, each key's value and number, and
// rewritten by setting one key and deleting one section.
#include <string>
#include <vector>

#include "../fuzz_target.h"
#include "windows.h"

namespace {

// The NUL-separated texts of a list ended by an empty text.
std::vector<std::string> list_of(const std::vector<char>& buf, DWORD n) {
  std::vector<std::string> out;
  for (DWORD i = 0; i < n && buf[i];) {
    out.emplace_back(&buf[i]);
    i += static_cast<DWORD>(out.back().size()) + 1;
  }
  return out;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const FuzzScratchFile scratch("fuzz.ini");
  const char* file = scratch.write(data, size);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);  // forget the cached copy
  std::vector<char> buf(4096), value(64);
  const std::vector<std::string> sections =
      list_of(buf, GetPrivateProfileSectionNamesA(buf.data(), static_cast<DWORD>(buf.size()), file));
  for (const std::string& s : sections) {
    GetPrivateProfileSectionA(s.c_str(), buf.data(), static_cast<DWORD>(buf.size()), file);
    const std::vector<std::string> keys = list_of(
        buf, GetPrivateProfileStringA(s.c_str(), nullptr, "", buf.data(), static_cast<DWORD>(buf.size()), file));
    for (const std::string& k : keys) {
      GetPrivateProfileStringA(s.c_str(), k.c_str(), "", value.data(), static_cast<DWORD>(value.size()), file);
      GetPrivateProfileIntA(s.c_str(), k.c_str(), -1, file);
    }
  }
  const char* first = sections.empty() ? "fuzz" : sections[0].c_str();
  WritePrivateProfileStringA(first, "added", "x=\"1\"", file);
  GetPrivateProfileStringA(first, "added", "", value.data(), static_cast<DWORD>(value.size()), file);
  if (sections.size() > 1) WritePrivateProfileStringA(sections.back().c_str(), nullptr, nullptr, file);
  return 0;
}
