/* The column description the engine makes new object definitions from: a
 * source-record pointer, a 16-bit count, then one 64-byte entry per column.
 * Every record is packed. */
#ifndef KV_KVRZCOLDESC_H
#define KV_KVRZCOLDESC_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)
/* A font as texts: each a decimal number or null. Italic and underline are
 * set when their text is there, not empty and does not begin with "0". */
typedef struct RZ_FONTDESC {
  const char* height;
  const char* width;
  const char* weight;
  const char* italic;
  const char* underline;
  const char* strikethrough;
  const char* charset;
  const char* pitch;
  const char* family;
  const char* face;
} RZ_FONTDESC;

/* A background as texts: its mode, then its colour. */
typedef struct RZ_BACKDESC {
  const char* mode;
  const char* color;
} RZ_BACKDESC;

/* What a new definition takes over from an existing control: its colour,
 * units, processing and band heights, and fonts, colours, backgrounds and
 * borders of the headings and columns as texts. Any field may be null. */
typedef struct RZ_DESCSOURCE {
  struct RZ_INSTANCE* control;
  void* crosstab;
  const RZ_FONTDESC* headingFont;
  const RZ_BACKDESC* headingBackground;
  const char* headingColor;
  const char* headingBorder;
  int32_t headingHeight;
  const RZ_FONTDESC* columnFont;
  const RZ_BACKDESC* columnBackground;
  const char* columnColor;
  int32_t columnHeight;
  const char* columnBorder;
} RZ_DESCSOURCE;

/* The cell a computed field of an earlier crosstab is rebuilt from; every
 * field a text unless said otherwise. */
typedef struct RZ_CELLDESC {
  uint32_t reserved0;
  uint32_t bold; /* not 0: the field is written in bold */
  RZ_FONTDESC font;
  uint32_t reserved1[2];
  RZ_BACKDESC background;
  const char* color;
  uint32_t reserved2;
  const char* y;
  const char* width;
  const char* height;
  const char* format;
  uint32_t reserved3;
  const char* alignment;
  const char* border;
  uint8_t rest[52];
} RZ_CELLDESC;

typedef struct RZ_COLDESC_ENTRY {
  char name[41]; /* also the column's database name */
  uint8_t type;  /* the column type code */
  uint32_t length;
  const char* heading; /* null: the name, capitalised word by word; lines end in LF */
  int16_t decimals;
  int32_t width;          /* units; 0: from the length */
  const char* expression; /* a computed field: not a column of the table */
  void** cellInfo;        /* a cell whose value is the field's RZ_CELLDESC or column record, or null */
} RZ_COLDESC_ENTRY;

typedef struct RZ_COLDESC {
  const RZ_DESCSOURCE* source; /* or null */
  int16_t count;
  RZ_COLDESC_ENTRY entries[];
} RZ_COLDESC;
#pragma pack(pop)

#if defined(__cplusplus) && defined(__i386__)
static_assert(sizeof(RZ_COLDESC_ENTRY) == 64 && offsetof(RZ_COLDESC_ENTRY, type) == 41 &&
                  offsetof(RZ_COLDESC_ENTRY, length) == 42 && offsetof(RZ_COLDESC_ENTRY, heading) == 46 &&
                  offsetof(RZ_COLDESC_ENTRY, decimals) == 50 && offsetof(RZ_COLDESC_ENTRY, width) == 52 &&
                  offsetof(RZ_COLDESC_ENTRY, expression) == 56 && offsetof(RZ_COLDESC_ENTRY, cellInfo) == 60,
              "a column description entry: name, type, length, heading, decimals, width, expression, cell");
static_assert(sizeof(RZ_COLDESC) == 6, "a count after the source record, then the entries");
static_assert(sizeof(RZ_DESCSOURCE) == 48 && sizeof(RZ_FONTDESC) == 40, "source record and font texts");
static_assert(sizeof(RZ_CELLDESC) == 152 && offsetof(RZ_CELLDESC, font) == 8 &&
                  offsetof(RZ_CELLDESC, background) == 56 && offsetof(RZ_CELLDESC, color) == 64 &&
                  offsetof(RZ_CELLDESC, y) == 72 && offsetof(RZ_CELLDESC, format) == 84 &&
                  offsetof(RZ_CELLDESC, alignment) == 92 && offsetof(RZ_CELLDESC, border) == 96,
              "a crosstab cell record");
#endif

#endif
