/* The control's rich-text settings: each attribute name of the control's
 * keyword table that reaches the rich-text document, with the code the
 * document knows it by, whether it takes a number (the two colours) or a
 * switch, and the switch's bit in the control's rich-text settings record.
 * Modify sends the code with a new value and keeps the record (which the
 * syntax writer writes) alike; Describe asks the document for the value. */
#ifndef KV_RZRICHTEXT_H
#define KV_RZRICHTEXT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RZ_RICHTEXT_SETTING {
  uint16_t id;    /* the attribute's id in the control's keyword table */
  uint16_t code;  /* the document's setting code */
  uint8_t number; /* 1: a number, 0: a switch */
  uint32_t flag;  /* a switch's RZ_RTF_* bit */
} RZ_RICHTEXT_SETTING;

/* The setting of the attribute, or null when the id names none. */
const RZ_RICHTEXT_SETTING* rzRichTextSetting(uint16_t id);

#ifdef __cplusplus
}
#endif

#endif
