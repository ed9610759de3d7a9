// Input scripts: the input cut into lines as the script's file is read, each
// line read as a step. A step must be what its line says: a click carries
// coordinates within 16 bits, a key a code of one byte, a text or file name
// what the line holds after its verb.
#include <string>

#include "../fuzz_target.h"
#include "wm_inputscript.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    WmInputStep step;
    const char* failed = wm_input_parse(text.substr(start, end - start), &step);
    if (failed && step.verb != WM_INPUT_SKIP) abort();
    if (step.verb == WM_INPUT_KEY && (step.vk == 0 || step.vk > 0xFF)) abort();
    if (step.verb == WM_INPUT_CLICK_AT && (step.x < -32768 || step.x > 32767 || step.y < -32768 || step.y > 32767))
      abort();
    if ((step.verb == WM_INPUT_TEXT || step.verb == WM_INPUT_SHOT) && step.text.empty()) abort();
    start = end + 1;
  }
  return 0;
}
