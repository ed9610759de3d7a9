// Pattern matcher: the input is a pattern and a text separated by the first
// line feed, compiled and matched in both forms, into a buffer of ample size
// and into one too small for most patterns.
#include <string>
#include <vector>

#include "../fuzz_target.h"
#include "kvplat_base.h"
#include "shregexpr.h"

namespace {

std::vector<unsigned short> units_of(const std::string& text) {
  std::vector<unsigned short> u;
  for (size_t i = 0; i < text.size(); i++) {
    const unsigned char c = text[i];
    if (kvplat_cp932_is_lead(c) && i + 1 < text.size()) {
      u.push_back(static_cast<unsigned short>(c << 8 | static_cast<unsigned char>(text[++i])));
    } else {
      u.push_back(c);
    }
  }
  u.push_back(0);
  return u;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  const std::string all(in.get());
  const size_t lf = all.find('\n');
  const std::string pattern = all.substr(0, lf);
  const std::string text = lf == std::string::npos ? std::string() : all.substr(lf + 1);
  const std::vector<unsigned short> units = units_of(text);
  for (size_t room : {4 * pattern.size() + 8, pattern.size() + 1}) {
    std::vector<unsigned char> prog(room);
    if (shregExprCmpl(prog.data(), pattern.c_str(), static_cast<int>(room)) == SHREGEXPR_OK) {
      shregExprMatch(text.c_str(), prog.data());
    }
    std::vector<unsigned short> wprog(room);
    if (shregExprCmplW(wprog.data(), pattern.c_str(), static_cast<int>(room)) == SHREGEXPR_OK) {
      shregExprMatchW(units.data(), wprog.data());
    }
  }
  return 0;
}
