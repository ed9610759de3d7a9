/* The output generators that walk the bands and rows of an instance (the
 * text save-as writer and the HTML generators implement them) and the run
 * driver that calls their operations in one fixed order: the header bands
 * once, then every row with the group headers that start at it, the detail
 * band and the group trailers that end after it, then the summary and the
 * footer.
 *
 * A generator is a class derived from RZ_GENERATOR. The base classes'
 * constructors install the interface: RZ_GENERATOR's with every operation
 * abstract, so that a concrete generator overrides each; RZ_BAND_GENERATOR's
 * with its destructor. The operations keep this order in the table of
 * virtual operations. */
#ifndef KV_RZGENERATOR_H
#define KV_RZGENERATOR_H

#include <stdint.h>

#include "core/api/rzinstance.h"

#ifdef __cplusplus

/* The generator of one repeating band (the detail band, a group header or
 * a group trailer) for one run; the run deletes it at its end. */
struct RZ_BAND_GENERATOR {
  virtual ~RZ_BAND_GENERATOR();
  /* One row of the band; second argument 0; the bound is the end of the
   * run's rows for the detail band, 0x7FFFFFFF for group bands. */
  virtual void Generate(int32_t row, int32_t zero, int32_t last_row_bound) = 0;

 protected:
  RZ_BAND_GENERATOR() = default;
  RZ_BAND_GENERATOR(const RZ_BAND_GENERATOR&) = default;
  RZ_BAND_GENERATOR& operator=(const RZ_BAND_GENERATOR&) = default;
};

/* An output generator. The driver never deletes it. */
struct RZ_GENERATOR {
  virtual ~RZ_GENERATOR();
  /* Once, first. */
  virtual void Begin(RZ_INSTANCE* instance) = 0;
  /* Once: the first row, the end row (exclusive) and the step of the walk. */
  virtual void GetRowRange(int32_t* first, int32_t* end, int32_t* step) = 0;
  virtual void Prepare() = 0;
  /* Around every row (switch 0) and around the header and closing parts
   * (switch 1). */
  virtual void BeginRow(int32_t row, int header_or_trailer) = 0;
  virtual void EndRow(int32_t row, int header_or_trailer) = 0;
  /* Not called by the driver; it keeps its place in the table. */
  virtual void Unused() = 0;
  /* A band generated once: each header band, the summary and the footer
   * (switch 1). */
  virtual void GenerateBand(RZ_BAND* band, int32_t row, int once) = 0;
  /* The generator of a repeating band, or null when the band gives
   * nothing; made with new, deleted by the run. */
  virtual RZ_BAND_GENERATOR* CreateBandGenerator(RZ_BAND* band) = 0;
  /* Once, last, with the argument the run was given. */
  virtual void Finish(void* argument) = 0;

 protected:
  RZ_GENERATOR() = default;
  RZ_GENERATOR(const RZ_GENERATOR&) = default;
  RZ_GENERATOR& operator=(const RZ_GENERATOR&) = default;
};

#else
typedef struct RZ_GENERATOR RZ_GENERATOR;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One run: the generator and the instance it walks. */
typedef struct RZ_GEN_RUN {
  RZ_GENERATOR* generator;
  RZ_INSTANCE* instance;
} RZ_GEN_RUN;

void rzGenRunnerInit(RZ_GEN_RUN* run, RZ_GENERATOR* generator, RZ_INSTANCE* instance);
/* A run holds nothing of its own: ending it leaves the record as it is. */
void rzGenRunnerDone(RZ_GEN_RUN* run);

/* Drives the run's generator over the instance; the argument goes to its
 * Finish. The instance's evaluation row is the row being generated and is
 * restored at the end; every group holds its pair of band generators
 * (generator_slot) only while the run lasts. */
void rzRunGenerator(RZ_GEN_RUN* run, void* argument);

#ifdef __cplusplus
}
#endif

#endif
