// The text form of one activity record, formed per call.
#include <stdio.h>

#include "devsupport/api/trreader.h"

// Each line starts with kind, sub-kind and a 16-digit hex time stamp; numbers then pass through
// 64-byte buffers, while message text is appended straight to the string, whatever its length.
std::string trace_activity_text(const TraceActivityRecord& a) {
  const char* kind = trace_kind_name(a.kind);
  char head[64];
  snprintf(head, sizeof head, "%s %s %016llX", kind ? kind : "INVALID", trace_sub_kind_name(a.sub_kind),
           (unsigned long long)a.time_stamp);
  std::string text = head;
  char part[64];
  // Two 16-bit fields share the first word: 0x40010002 gives g 2 and cls 0x4001.
  const uint32_t g = a.words[0] & 0xFFFF, cls = a.words[0] >> 16;
  switch (a.kind) {
    case OB_ACT_ROUTINE:
      snprintf(part, sizeof part, " %u %04X %u %08X", g, cls, a.words[1] & 0xFFFF, a.words[2]);
      break;
    case OB_ACT_LINE:
    case OB_ACT_ESQL:
      snprintf(part, sizeof part, " %u", a.words[0]);
      break;
    case OB_ACT_OBJECT_CREATE:
    case OB_ACT_OBJECT_DESTROY:
      snprintf(part, sizeof part, " %u %04X %08X %s", g, cls, a.words[1],
               a.kind == OB_ACT_OBJECT_CREATE ? "Create" : "Destroy");
      break;
    case OB_ACT_USER:
    case OB_ACT_ERROR:
      snprintf(part, sizeof part, " %d ", (int32_t)a.value);
      text += part;
      // The length bounds the copy, so the text needs no closing zero.
      return text.append(a.text ? a.text : "", a.text_length);
    case OB_ACT_BEGIN:
      if (a.sub_kind == OB_ACT_ENTRY) text.append(" ").append(a.text ? a.text : "", a.text_length);
      return text;
    default:
      // Nothing has filled part for these kinds, so the shared return below must not be reached.
      return text;
  }
  return text + part;
}
