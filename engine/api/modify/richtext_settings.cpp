// The one table of the control's rich-text settings and their document
// codes.
#include "api/api/rzrichtext.h"
#include "rzkeyword_tables.h"

namespace {

// The codes are written out because they don't follow the position: 3081 is absent, so the entry
// at index 11 has 3084, not 3083. Read-only and display-only share 3087, so a code alone doesn't
// identify a setting.
constexpr RZ_RICHTEXT_SETTING kSettings[] = {
    {RZ_KW_HEAD_RICHTEXT_WORDWRAP, 3072, 0},
    {RZ_KW_HEAD_RICHTEXT_RETURNSVISIBLE, 3073, 0},
    {RZ_KW_HEAD_RICHTEXT_SPACESVISIBLE, 3074, 0},
    {RZ_KW_HEAD_RICHTEXT_TABSVISIBLE, 3075, 0},
    {RZ_KW_HEAD_RICHTEXT_HEADERFOOTER, 3076, 0},
    {RZ_KW_HEAD_RICHTEXT_INPUTFIELDSVISIBLE, 3077, 0},
    {RZ_KW_HEAD_RICHTEXT_PICTUREFRAME, 3078, 0},
    {RZ_KW_HEAD_RICHTEXT_INPUTFIELDNAMESVISIBLE, 3079, 0},
    {RZ_KW_HEAD_RICHTEXT_POPMENU, 3080, 0},
    {RZ_KW_HEAD_RICHTEXT_BACKCOLOR, 3082, 1},
    {RZ_KW_HEAD_RICHTEXT_INPUTFIELDBACKCOLOR, 3083, 1},
    {RZ_KW_HEAD_RICHTEXT_TABBAR, 3084, 0},
    {RZ_KW_HEAD_RICHTEXT_RULERBAR, 3085, 0},
    {RZ_KW_HEAD_RICHTEXT_TOOLBAR, 3086, 0},
    {RZ_KW_HEAD_RICHTEXT_READONLY, 3087, 0},
    {RZ_KW_HEAD_RICHTEXT_DISPLAYONLY, 3087, 0},
};

}  // namespace

// The result points into the constant table and must not be freed; an id without an entry gives
// null.
extern "C" const RZ_RICHTEXT_SETTING* rzRichTextSetting(uint16_t id) {
  // The reference matters: the address of a loop copy would dangle after the return.
  for (const RZ_RICHTEXT_SETTING& s : kSettings)
    if (s.id == id) return &s;
  return nullptr;
}
