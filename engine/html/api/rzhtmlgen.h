/* The HTML generators: objects the engine's output run drives band by band
 * and row by row (core/api/rzgenerator.h), each writing the page through the
 * tag writer of its context.
 *
 * RZ_HTML_GENERATOR is the base of every HTML generator and of the text
 * exporter. Its operations, in the order of its table of virtual
 * operations:
 *   0 destroy             the destructor
 *   1 attach              Begin (the run's first call)
 *   2 rowRange            GetRowRange
 *   3 begin               Prepare
 *   4 beginRow, 5 endRow  BeginRow, EndRow
 *   6 regionEvents        the band's client events (the run's unused slot
 *                         stays empty)
 *   7 renderBandNow       GenerateBand (one renderer for one row)
 *   8 createBandRenderer  CreateBandGenerator
 *   9 end                 Finish
 *   10 isRendered, 11 renderObject
 *   12-50                 the client-script operations (no subclass
 *                         replaces them; they are reached through the table
 *                         so that the element writers can call each other)
 *   51 findTemplate
 * The grid generator adds its layout step (ComputeLayout) after them.
 *
 * Operations 0 to 11 and 51 and the generators below are defined by
 * engine/html/gen; operations 12 to 50 by engine/html/elements and
 * rzHtmlFillItem by engine/html/fill.
 */
#ifndef RZ_HTML_API_RZHTMLGEN_H
#define RZ_HTML_API_RZHTMLGEN_H

#include <stdint.h>

#ifdef __cplusplus
#include <string>
#endif

#include "core/api/rzgenerator.h"
#include "core/api/rzinstance.h"
#include "html/api/rzhtmlcontext.h"
#include "html/api/rzhtmlgrid.h"
#include "html/api/rzhtmlwriter.h"
#include "rows/api/rzrow.h"

struct RZ_HTML_LINK;
struct RZ_STATEMENT;
struct RZ_ROW_STORE;
struct RZ_COLUMN;

#ifdef __cplusplus

/* The band generator of a run, under the name the HTML generators use. */
typedef RZ_BAND_GENERATOR RZ_BAND_RENDERER;

struct RZ_HTML_GENERATOR : RZ_GENERATOR {
  /* A generator given a context owns it (and frees it with itself); one
   * built without makes its own in attach. */
  explicit RZ_HTML_GENERATOR(RZ_HTML_CONTEXT* context);
  ~RZ_HTML_GENERATOR() override;

  /* ---- 1 to 11: the run's interface and the object filter ---- */
  void Begin(RZ_INSTANCE* instance) override; /* attach */
  void GetRowRange(int32_t* first, int32_t* last, int32_t* rowsPerBand) override;
  void Prepare() override; /* begin: opens the form */
  void BeginRow(int32_t row, int final) override;
  void EndRow(int32_t row, int final) override;
  void Unused() override;
  /* The band's client event attributes for the current row, appended to
   * the buffer (the writer's page when null). */
  virtual void regionEvents(RZ_HTML_BUFFER* buffer, RZ_BAND* band);
  /* renderBandNow: the band's renderer made, run for the row and
   * destroyed; nothing when none can be made. */
  void GenerateBand(RZ_BAND* band, int32_t row, int once) override;
  /* CreateBandGenerator (createBandRenderer) stays for the subclasses. */
  void Finish(void* outBuffer) override; /* end: an RZ_HTML_BUFFER* */
  /* Whether the object is written for the current row. */
  virtual int isRendered(RZ_OBJECT* object);
  /* renderObjectBody when isRendered accepts the object. */
  virtual void renderObject(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);

  /* ---- 12 to 50: the client-script operations ---- */
  virtual void appendLinkArgs(RZ_HTML_BUFFER* buffer, struct RZ_HTML_LINK* link, int first);
  virtual void writeText(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text, struct RZ_HTML_LINK* link,
                         struct RZ_STATEMENT* htmlSlot, int ampersandRule);
  /* The object's client-side element name, in element_name. */
  virtual const char* elementName(RZ_OBJECT* object);
  virtual void writeDropDownList(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeDropDownChild(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeRadioButtons(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeCheckBox(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeEditMask(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeEdit(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeColumn(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeColumnPicture(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeCompute(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeComputePicture(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeTextObject(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeBitmap(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeButton(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeGroupBox(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeEllipse(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeLine(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeRectangle(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeRoundRectangle(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void renderObjectBody(RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text);
  virtual void writeChanges(RZ_HTML_BUFFER* buffer);
  virtual void escapeContextText(RZ_HTML_BUFFER* buffer, const char* text);
  virtual void writeContextValue(RZ_HTML_BUFFER* buffer, struct RZ_ROW_STORE* store, int32_t column,
                                 const void* value);
  virtual void writeScriptValue(RZ_HTML_BUFFER* buffer, struct RZ_ROW_STORE* store, int32_t column,
                                const void* value);
  virtual void writeKeyValues(RZ_HTML_BUFFER* buffer, struct RZ_ROW_STORE* store, int32_t row, RZ_ROW** rows);
  virtual void writeContext(RZ_HTML_BUFFER* buffer);
  virtual void writeRowCreation(RZ_HTML_BUFFER* buffer, struct RZ_ROW_STORE* store, int32_t row, RZ_ROW** rows);
  virtual int32_t regionOf(RZ_OBJECT* object);
  virtual void writeComputeDefinition(RZ_HTML_BUFFER* buffer, int32_t column, RZ_OBJECT* object);
  virtual void writeColumnDefinition(RZ_HTML_BUFFER* buffer, int32_t column, RZ_OBJECT* object);
  virtual void writeColumnCreation(RZ_HTML_BUFFER* buffer, int32_t column, struct RZ_COLUMN* descriptor);
  virtual void writeControlScript();
  virtual void writeControlCompletion();
  virtual void writeLayerFormControl();
  virtual void requireSection(RZ_HTML_BUFFER* buffer, const char* name);
  /* names: a null-terminated list of section names. */
  virtual void requireSections(RZ_HTML_BUFFER* buffer, const char* const* names);
  /* kind: the function's purpose ("validate", "compute", ...); the
   * function's name, or "null" when none was written, in functionName. */
  virtual void writeExprFunction(RZ_HTML_BUFFER* buffer, const char* kind, const char* name,
                                 struct RZ_STATEMENT* expression, int32_t resultKind, std::string* functionName);

  /* ---- 51 ---- */
  virtual const char* findTemplate(int32_t id);

  /* The writer of the context. */
  RZ_HTML_WRITER* writer() const { return context->writer; }
  /* The per-run mark of an object (cleared for every object by begin). */
  int runMarked(const RZ_OBJECT* object) const;
  void setRunMark(const RZ_OBJECT* object);
  void clearRunMarks();

  RZ_INSTANCE* instance = nullptr;
  RZ_HTML_CONTEXT* context = nullptr;
  int32_t current_row = -1;
  int32_t final_flag = 0;
  const char* template_text = nullptr;
  RZ_TEMPLATE_ARGS args{};
  int32_t first_row = -1;
  int32_t last_row = -1;
  /* Names the client-script operations keep for the page (the sections
   * written, among others). */
  IValueStringDictionary* dictionary = nullptr;
  char element_name[49] = {};
  char form_name[128] = {};
  int32_t counter = 0; /* the layer forms registered so far */
  void* run_marks = nullptr; /* the marked objects */
  /* What the fillers keep for the run (engine/html/fill): the pixels of
   * the constant attributes and the fonts of constant looks, released
   * with the generator. */
  void* fill_state = nullptr;

 protected:
  RZ_HTML_GENERATOR(const RZ_HTML_GENERATOR&) = delete;
  RZ_HTML_GENERATOR& operator=(const RZ_HTML_GENERATOR&) = delete;
};

/* The positioned-layer form generator. */
struct RZ_HTML_LAYER_GENERATOR : RZ_HTML_GENERATOR {
  explicit RZ_HTML_LAYER_GENERATOR(RZ_HTML_CONTEXT* context);
  ~RZ_HTML_LAYER_GENERATOR() override;
  void Prepare() override;
  RZ_BAND_RENDERER* CreateBandGenerator(RZ_BAND* band) override;
  void Finish(void* outBuffer) override;

  int32_t band_extra_height = 0; /* the fillers may raise it */
  int32_t running_height = 0;    /* the bands written so far */
  int32_t max_width = 0;         /* the largest right edge written */
};

/* The generator that places each band's objects into table cells. */
struct RZ_HTML_GRID_GENERATOR : RZ_HTML_GENERATOR {
  /* firstColumn, lastColumn: the column objects taken (-1, -1: all). */
  RZ_HTML_GRID_GENERATOR(RZ_HTML_CONTEXT* context, int32_t firstColumn, int32_t lastColumn, uint16_t cellWidth,
                         uint16_t cellHeight, uint32_t flag);
  ~RZ_HTML_GRID_GENERATOR() override;
  void Begin(RZ_INSTANCE* instance) override;
  void Prepare() override;
  RZ_BAND_RENDERER* CreateBandGenerator(RZ_BAND* band) override;
  void Finish(void* outBuffer) override;
  /* 52: the layout of the collected objects; 0 when no memory was left. */
  virtual int ComputeLayout();

  /* The plain table of all rows and columns (no style sheet). */
  void writeDataTable();

  CrzLayoutGrid grid{};
  int32_t laid_out = 0; /* ComputeLayout ran */
};

/* The preset grid generator of the grid and crosstab presentations. */
struct RZ_HTML_GRID_STYLE_GENERATOR : RZ_HTML_GRID_GENERATOR {
  explicit RZ_HTML_GRID_STYLE_GENERATOR(RZ_HTML_CONTEXT* context);
  ~RZ_HTML_GRID_STYLE_GENERATOR() override;
};

/* The generator the entry points choose for an instance and context:
 * grid style, layers, or the grid with the column range. */
RZ_HTML_GENERATOR* rzHtmlChooseGenerator(RZ_HTML_CONTEXT* context, int32_t firstColumn, int32_t lastColumn);
/* Whether the instance has an HTML form: named objects, a presentation
 * other than graph, nested, OLE and rich text, and an object name that is
 * an identifier. */
int rzHtmlGeneratable(const RZ_INSTANCE* instance, const RZ_HTML_CONTEXT* context);
/* One run of the generator over the instance into the text. */
int rzHtmlRunGenerator(RZ_HTML_GENERATOR* generator, RZ_INSTANCE* instance, RZ_HTML_BUFFER* out);

#endif /* __cplusplus */

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
/* The layout item and display text (a block of the row store's longest
 * text size) of an object for a row, by the object's kind (colour: the
 * enclosing band's background; 0 from the text exporter). Defined by the
 * object fillers (engine/html/fill). */
void rzHtmlFillItem(RZ_HTML_GENERATOR* generator, RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text, int32_t row,
                    uint32_t color);
/* Frees what the fillers kept for the generator's run. */
void rzHtmlFillRelease(RZ_HTML_GENERATOR* generator);
#endif

#ifdef __cplusplus
}
#endif

#endif
