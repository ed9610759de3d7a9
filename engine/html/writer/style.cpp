// The style writer: every distinct look of an item (font, colours,
// alignment, border, weight) becomes one class of a style sheet, which is
// written ahead of the page; the tags name their class.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <string_view>

#include "writer_local.h"

namespace {

// The class number stands in the eight bytes before the key text.
constexpr size_t kNumberWidth = 8;

RZ_HTML_STYLE_WRITER* style_of(RZ_HTML_WRITER* w) { return reinterpret_cast<RZ_HTML_STYLE_WRITER*>(w); }

void append_color(RZ_HTML_BUFFER* b, uint32_t rgb) {
  char text[16];
  snprintf(text, sizeof text, "#%02lx%02lx%02lx", static_cast<unsigned long>(rgb & 0xFF),
           static_cast<unsigned long>((rgb >> 8) & 0xFF), static_cast<unsigned long>((rgb >> 16) & 0xFF));
  rzHtmlBufferAppendText(b, text);
}

// Upper-case hexadecimal digits of a value: at least `width` of them, the
// leading ones as `pad`. Answers the end of what it wrote.
char* hex_to(char* out, unsigned long value, int width, char pad) {
  char digits[sizeof value * 2];
  int n = 0;
  do {
    digits[n++] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value);
  for (int i = n; i < width; ++i) *out++ = pad;
  while (n) *out++ = digits[--n];
  return out;
}

// The key text of an item (its font, then the letters and digits of its
// look) into `out`, which holds kKeyRoom bytes.
constexpr size_t kKeyRoom = sizeof(RZ_HTML_ITEM::font) + 32;

void make_key_text(const RZ_HTML_ITEM* item, char* out) {
  const size_t font = strnlen(item->font, sizeof item->font);
  memcpy(out, item->font, font);
  char* p = out + font;
  *p++ = item->italic ? 'I' : 'N';
  *p++ = item->underline ? 'U' : 'N';
  *p++ = item->strike_out ? 'S' : 'N';
  *p++ = item->transparent ? 'T' : 'O';
  *p++ = static_cast<char>('0' + item->alignment % 10u);
  *p++ = static_cast<char>('0' + item->border % 10u);
  p = hex_to(p, item->weight, 4, '0');
  p = hex_to(p, item->text_color, 8, '0');
  p = hex_to(p, item->back_color, 8, '0');
  *p = 0;
}

// The key block kept in the table: the class number as eight blank-padded
// hexadecimal digits, then the key text.
char* make_key_block(const RZ_HTML_ITEM* item, const char* key) {
  const size_t length = strlen(key);
  char* block = static_cast<char*>(malloc(kNumberWidth + length + 1));
  if (!block) return nullptr;
  hex_to(block, item->class_number, kNumberWidth, ' ');
  memcpy(block + kNumberWidth, key, length + 1);
  return block;
}

uint32_t block_number(const char* key) {
  uint32_t number = 0;
  for (const char* p = key - kNumberWidth; p < key; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') number = number * 16 + static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') number = number * 16 + static_cast<uint32_t>(c - 'A' + 10);
  }
  return number;
}

// "%s%lX" of the object name and the class number, "_" as "-". Only the
// characters of an identifier are kept, since the name stands unquoted.
void make_class_name(const RZ_HTML_STYLE_WRITER* w, RZ_HTML_ITEM* item) {
  size_t n = 0;
  const size_t room = sizeof item->class_name - 9;
  for (const char* p = w->object_name ? w->object_name : ""; *p && n < room; ++p) {
    const char c = *p;
    if (c == '_')
      item->class_name[n++] = '-';
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      item->class_name[n++] = c;
  }
  *hex_to(item->class_name + n, item->class_number, 0, '0') = 0;
}

void append_rule(RZ_HTML_STYLE_WRITER* w, const RZ_HTML_ITEM* item) {
  RZ_HTML_BUFFER* s = &w->style_sheet;
  const bool msie = w->base.msie, netscape = w->base.netscape;
  rzHtmlBufferAppendText(s, ".");
  rzHtmlBufferAppendText(s, item->class_name);
  rzHtmlBufferAppendText(s, "{");
  if (!item->transparent && item->back_color != 0) {
    rzHtmlBufferAppendText(s, ";background-color:");
    append_color(s, item->back_color);
    rzHtmlBufferAppendText(s, "; width:100%");
  } else if (msie) {
    rzHtmlBufferAppendText(s, ";background-color:transparent");
  }
  const size_t font_length = strnlen(item->font, sizeof item->font);
  if (font_length > 0) {
    const std::string_view font(item->font, font_length);
    const std::string whole(font);
    rzHtmlBufferAppendText(s, ";COLOR:");
    append_color(s, item->text_color);
    if (netscape) {
      const size_t blank = font.find(' ');
      const std::string size(font.substr(0, blank));
      rzHtmlBufferAppendText(s, ";font-size:");
      rzHtmlCssFontEscapeTo(s, size.c_str());
      rzHtmlBufferAppendText(s, ";font-family:");
      if (blank != std::string_view::npos) rzHtmlCssFontEscapeTo(s, whole.c_str() + blank + 1);
    } else {
      rzHtmlBufferAppendText(s, ";FONT:");
      rzHtmlCssFontEscapeTo(s, whole.c_str());
    }
    rzHtmlBufferAppendText(s, item->italic ? ";FONT-STYLE:italic" : ";FONT-STYLE:normal");
    rzHtmlBufferAppendText(s, item->weight <= 500 ? ";FONT-WEIGHT:normal" : ";FONT-WEIGHT:bold");
    rzHtmlBufferAppendText(s, item->underline    ? ";TEXT-DECORATION:underline"
                              : item->strike_out ? ";TEXT-DECORATION:line-through"
                                                 : ";TEXT-DECORATION:none");
    rzHtmlBufferAppendText(s, item->alignment == 1   ? ";TEXT-ALIGN:right"
                              : item->alignment == 2 ? ";TEXT-ALIGN:center"
                                                     : ";TEXT-ALIGN:left");
    static const char* const kBorders[] = {";BORDER-STYLE:none",  ";BORDER-STYLE:groove", ";BORDER-STYLE:solid",
                                           ";BORDER-STYLE:double", ";BORDER-STYLE:none none solid",
                                           ";BORDER-STYLE:inset", ";BORDER-STYLE:outset", ";BORDER-STYLE:outset",
                                           ";BORDER-STYLE:inset"};
    if (item->border < sizeof kBorders / sizeof *kBorders) rzHtmlBufferAppendText(s, kBorders[item->border]);
  }
  rzHtmlBufferAppendText(s, "}\r\n");
}

}  // namespace

void rzHtmlStyleItemAttributes(RZ_HTML_WRITER* base, RZ_HTML_ITEM* item, int flag) {
  RZ_HTML_STYLE_WRITER* w = style_of(base);
  rzHtmlStyleClass(w, item);
  if (item->class_name[0]) {
    rzHtmlPut(&base->page, " CLASS=", 7);
    rzHtmlPutText(&base->page, item->class_name);
  }
  if (flag && item->tab_index < RZ_HTML_NO_TAB) {
    char text[24];
    snprintf(text, sizeof text, " TABINDEX=%d", static_cast<int16_t>(item->tab_index));
    rzHtmlBufferAppendText(&base->page, text);
  }
}

void rzHtmlStyleCopyOut(RZ_HTML_WRITER* base, RZ_HTML_BUFFER* buffer) {
  RZ_HTML_STYLE_WRITER* w = style_of(base);
  if (!w->copied) rzHtmlBufferAppendText(&w->style_sheet, "-->\r\n</STYLE>\r\n");
  w->copied = 1;
  rzHtmlBufferAppend(buffer, w->style_sheet.text, w->style_sheet.length);
  rzHtmlBufferAppendText(buffer, "\r\n");
  rzHtmlPlainCopyOut(base, buffer);
}

void rzHtmlStyleDestroy(RZ_HTML_WRITER* base) {
  RZ_HTML_STYLE_WRITER* w = style_of(base);
  if (w->keys) {
    for (void* key = shhash_get_first(w->keys); key; key = shhash_get_next(w->keys))
      free(static_cast<char*>(key) - kNumberWidth);
    shhash_delete(w->keys);
    w->keys = nullptr;
  }
  rzHtmlBufferFree(&w->style_sheet);
  rzHtmlPlainDestroy(base);
}

namespace {

void nothing(RZ_HTML_WRITER*) {}

const RZ_HTML_WRITER_OPS kStyleOps = {rzHtmlStyleDestroy, nothing, nothing, rzHtmlStyleCopyOut, rzHtmlStyleItemAttributes};

}  // namespace

// The style writer's parts after the plain writer's; the layer writer
// starts from them too.
int rzHtmlStyleWriterStart(RZ_HTML_STYLE_WRITER* w, RZ_INSTANCE* instance, const char* object_name, int32_t msie,
                           int32_t netscape, int32_t grid_style, const RZ_HTML_WRITER_OPS* ops) {
  memset(w, 0, sizeof *w);
  rzHtmlWriterInit(&w->base, msie, netscape, grid_style);
  w->object_name = object_name;
  w->instance = instance;
  w->keys = shhash_new(257, nullptr, 1, SHHASH_KEY_TEXT, instance->pool, instance->sub);
  if (!w->keys) return 0;
  w->base.ops = ops;
  rzHtmlBufferAppendText(&w->style_sheet, "<STYLE TYPE=\"text/css\">\r\n<!--\r\n");
  return 1;
}

extern "C" int rzHtmlStyleWriterInit(RZ_HTML_STYLE_WRITER* w, RZ_INSTANCE* instance, const char* object_name,
                                     int32_t msie, int32_t netscape, int32_t grid_style) {
  return rzHtmlStyleWriterStart(w, instance, object_name, msie, netscape, grid_style, &kStyleOps);
}

namespace {

uint16_t look_flags(const RZ_HTML_ITEM* item) {
  return static_cast<uint16_t>((item->italic ? 1 : 0) | (item->underline ? 2 : 0) | (item->strike_out ? 4 : 0) |
                               (item->transparent ? 8 : 0));
}

// The recent look with the item's fields, or null. Equal fields make an
// equal key text, so the look's class is the one the key table holds.
bool same_look(const RZ_HTML_RECENT_LOOK& l, const RZ_HTML_ITEM* item, uint16_t flags) {
  if (l.text_color != item->text_color || l.back_color != item->back_color || l.alignment != item->alignment ||
      l.weight != item->weight || l.border != item->border || l.flags != flags)
    return false;
  for (size_t i = 0; i < sizeof l.font; ++i) {
    if (l.font[i] != item->font[i]) return false;
    if (!l.font[i]) return true;
  }
  return true;
}

const RZ_HTML_RECENT_LOOK* recent_look(RZ_HTML_STYLE_WRITER* w, const RZ_HTML_ITEM* item) {
  const uint16_t flags = look_flags(item);
  if (w->recent_count && same_look(w->recent[w->recent_hit], item, flags)) return &w->recent[w->recent_hit];
  for (uint32_t i = 0; i < w->recent_count; ++i)
    if (same_look(w->recent[i], item, flags)) {
      w->recent_hit = i;
      return &w->recent[i];
    }
  return nullptr;
}

void remember_look(RZ_HTML_STYLE_WRITER* w, const RZ_HTML_ITEM* item) {
  RZ_HTML_RECENT_LOOK& l = w->recent[w->recent_next];
  w->recent_next = (w->recent_next + 1) % RZ_HTML_RECENT_LOOKS;
  if (w->recent_count < RZ_HTML_RECENT_LOOKS) ++w->recent_count;
  l.text_color = item->text_color, l.back_color = item->back_color;
  l.alignment = item->alignment, l.weight = item->weight, l.border = item->border, l.flags = look_flags(item);
  l.class_number = item->class_number;
  memcpy(l.font, item->font, sizeof l.font);
  l.class_name_length = static_cast<uint32_t>(strnlen(item->class_name, sizeof l.class_name - 1));
  memcpy(l.class_name, item->class_name, l.class_name_length);
  l.class_name[l.class_name_length] = 0;
}

}  // namespace

extern "C" void rzHtmlStyleClass(RZ_HTML_STYLE_WRITER* w, RZ_HTML_ITEM* item) {
  if (const RZ_HTML_RECENT_LOOK* l = recent_look(w, item)) {
    item->class_number = l->class_number;
    memcpy(item->class_name, l->class_name, l->class_name_length + 1);
    return;
  }
  char key[kKeyRoom];
  make_key_text(item, key);
  if (const char* found = static_cast<const char*>(shhash_search(w->keys, key))) {
    item->class_number = block_number(found);
    make_class_name(w, item);
    remember_look(w, item);
    return;
  }
  char* block = make_key_block(item, key);
  if (!block) return;
  make_class_name(w, item);
  if (shhash_insert(w->keys, block + kNumberWidth) != SHHASH_INSERTED) {
    free(block);
    return;
  }
  append_rule(w, item);
  remember_look(w, item);
}
