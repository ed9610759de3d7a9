// The rich-text control's access class: an automation object bound to one
// rich-text control window of a script object, driving it through the
// external-access functions and the control's own messages. Each call acts
// only while the bound handle is still such a window; otherwise it answers
// false, 0 or null.
#include <string.h>

#include "extaccess_local.h"
#include "fnx.h"

namespace {

// The control's messages: the insertion point placed at a column (first
// parameter) of a line (second), and the position asked for.
enum : UINT { kPlaceCaret = 3056, kGetPosition = 3012 };
constexpr int32_t kLineSize = 256;

// The control's character format.
#pragma pack(push, 1)
struct CharFormat {
  uint32_t size;
  uint32_t values[4];
  uint8_t bytes[2];
  char face[32];
};
#pragma pack(pop)
static_assert(sizeof(CharFormat) == 54, "the control reads 54 bytes");

// What the position message writes through: the line, the column, two
// scratch values, and the count of the values asked (2).
struct PositionRequest {
  LONG* line;
  LONG* column;
  LONG* scratch1;
  LONG* scratch2;
  uint32_t count;
};

HRESULT STDMETHODCALLTYPE attach(ExtAccessObject* self, LONG window, VARIANT_BOOL* done) {
  extaccess_put(done, extaccess_flag(extaccess_attach(self, window)));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_line_count(ExtAccessObject* self, LONG* out) {
  const HWND window = extaccess_bound(self);
  extaccess_put(out, window ? FNX_RteLineCount(window) : 0);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_selection(ExtAccessObject* self, LONG* start_line, LONG* start_column, LONG* end_line,
                                        LONG* end_column, VARIANT_BOOL* done) {
  int32_t at[4] = {};
  const HWND window = extaccess_bound(self);
  const bool read = window && FNX_RteGetSelection(window, &at[0], &at[1], &at[2], &at[3]) == 1;
  extaccess_put(start_line, at[0]);
  extaccess_put(start_column, at[1]);
  extaccess_put(end_line, at[2]);
  extaccess_put(end_column, at[3]);
  extaccess_put(done, extaccess_flag(read));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE set_selection(ExtAccessObject* self, LONG start_line, LONG start_column, LONG end_line,
                                        LONG end_column, VARIANT_BOOL* done) {
  const HWND window = extaccess_bound(self);
  const int32_t answer = window ? FNX_RteSetSelection(window, start_line, start_column, end_line, end_column) : 0;
  extaccess_put(done, extaccess_flag(answer != 0 && answer != -1));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE line_length(ExtAccessObject* self, LONG line, LONG* length, VARIANT_BOOL* done) {
  const HWND window = extaccess_bound(self);
  const int32_t n = window ? FNX_RteLineLength(window, line) : -1;
  extaccess_put(length, n >= 0 ? n : 0);
  extaccess_put(done, extaccess_flag(n >= 0));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_line(ExtAccessObject* self, LONG line, BSTR* out, VARIANT_BOOL* done) {
  const HWND window = extaccess_bound(self);
  char text[kLineSize] = "";
  if (window) FNX_RteGetLine(window, line, text, kLineSize - 1);
  BSTR made = extaccess_bstr(text);
  extaccess_put(done, extaccess_flag(made != nullptr));
  if (out)
    *out = made;
  else
    SysFreeString(made);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_char_format(ExtAccessObject* self, LONG* answer, LONG* value1, LONG* value2,
                                          LONG* value3, LONG* value4, LONG* byte1, LONG* byte2, BSTR* face,
                                          VARIANT_BOOL* done) {
  CharFormat format{};
  format.size = sizeof format;
  const HWND window = extaccess_bound(self);
  const int32_t got = window ? FNX_RteGetCharFormat(window, &format) : 0;
  const bool read = got >= 1;
  if (!read) memset(format.values, 0, sizeof format.values + sizeof format.bytes + sizeof format.face);
  extaccess_put(answer, got);
  LONG* values[] = {value1, value2, value3, value4};
  for (int k = 0; k < 4; ++k) extaccess_put(values[k], format.values[k]);
  extaccess_put(byte1, format.bytes[0]);
  extaccess_put(byte2, format.bytes[1]);
  char name[sizeof format.face + 1] = "";
  memcpy(name, format.face, sizeof format.face);
  if (face)
    *face = extaccess_bstr(name);
  extaccess_put(done, extaccess_flag(read));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE set_caret_position(ExtAccessObject* self, LONG line, LONG column, VARIANT_BOOL* done) {
  const HWND window = line >= 1 && column >= 1 ? extaccess_bound(self) : nullptr;
  extaccess_put(done,
                extaccess_flag(window && (LONG)SendMessageA(window, kPlaceCaret, (WPARAM)column, (LPARAM)line) >= 1));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_caret_position(ExtAccessObject* self, LONG* line, LONG* column, VARIANT_BOOL* done) {
  LONG at_line = 0, at_column = 0, scratch = 0;
  const HWND window = extaccess_bound(self);
  PositionRequest request{&at_line, &at_column, &scratch, &scratch, 2};
  const bool read = window && (LONG)SendMessageA(window, kGetPosition, 0, (LPARAM)&request) >= 1;
  extaccess_put(line, read ? at_line : 0);
  extaccess_put(column, read ? at_column : 0);
  extaccess_put(done, extaccess_flag(read));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_current_band(ExtAccessObject* self, LONG* band, VARIANT_BOOL* done) {
  const HWND window = extaccess_bound(self);
  const int32_t got = window ? FNX_RteGetCurrentBand(window) : -1;
  extaccess_put(band, got == -1 ? 0 : got);
  extaccess_put(done, extaccess_flag(got != -1));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE set_current_band(ExtAccessObject* self, LONG band, VARIANT_BOOL* done) {
  const HWND window = extaccess_bound(self);
  extaccess_put(done, extaccess_flag(window && FNX_RteSetCurrentBand(window, band) != -1));
  return S_OK;
}

}  // namespace

const void* const kRichTextAccessSlots[] = {EXTACCESS_DISPATCH_SLOTS,
                                            (const void*)attach,
                                            (const void*)get_line_count,
                                            (const void*)get_selection,
                                            (const void*)set_selection,
                                            (const void*)line_length,
                                            (const void*)get_line,
                                            (const void*)get_char_format,
                                            (const void*)set_caret_position,
                                            (const void*)get_caret_position,
                                            (const void*)get_current_band,
                                            (const void*)set_current_band};
