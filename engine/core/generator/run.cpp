// The run driver: one walk over the bands and rows of an instance, the
// same for every output generator.
#include "core/generator/generator_local.h"
#include "rows/api/rzrowstore.h"

namespace {

using generator::GroupGenerators;
using generator::group_generators;

constexpr int32_t kNoBound = 0x7FFFFFFF;

void run_header(RZ_BAND_GENERATOR* g, int32_t row) {
  if (g) g->Generate(row, 0, kNoBound);
}

// A group header is generated only when its band is higher than one unit
// and holds an object.
bool header_shown(const RZ_GROUP* group) {
  const RZ_BAND* band = group->header;
  return band && band->height > 1 && band->first_object;
}

// The headers of the groups from the first one given to the end of the
// list, outermost first.
void group_headers(const RZ_GROUP* from, int32_t row) {
  for (const RZ_GROUP* g = from; g; g = g->next) {
    GroupGenerators* pair = group_generators(g);
    if (pair && header_shown(g)) run_header(pair->header, row);
  }
}

// The trailers from the last group of the list back to the outermost
// group that ends here, innermost first.
void group_trailers(const RZ_INSTANCE* in, const RZ_GROUP* outermost, int32_t row) {
  const RZ_GROUP* last = in->groups;
  while (last && last->next) last = last->next;
  for (const RZ_GROUP* g = last; g; g = g->previous) {
    if (GroupGenerators* pair = group_generators(g)) run_header(pair->trailer, row);
    if (g == outermost) break;
  }
}

bool has_objects(const RZ_BAND* band) { return band && band->first_object; }

}  // namespace

extern "C" void rzRunGenerator(RZ_GEN_RUN* run, void* argument) {
  RZ_GENERATOR* gen = run->generator;
  RZ_INSTANCE* in = run->instance;
  const int32_t saved_row = in->eval_row;
  gen->Begin(in);
  int32_t first = 0, end = 0, step = 1;
  gen->GetRowRange(&first, &end, &step);
  gen->Prepare();

  in->eval_row = first;
  gen->BeginRow(first, 1);
  for (RZ_BAND* band = in->header_bands; band; band = band->next) gen->GenerateBand(band, first, 1);
  gen->EndRow(first, 1);

  RZ_BAND_GENERATOR* detail = gen->CreateBandGenerator(in->detail_band);
  generator::make_group_generators(in, gen);

  // A step below 1 would never leave the walk.
  if (step < 1) step = 1;
  int32_t r = first;
  for (; r < end; r += step) {
    in->eval_row = r;
    gen->BeginRow(r, 0);
    const RZ_GROUP_BREAK* breaks = generator::row_group_break(in, r);
    if (r == first) group_headers(in->groups, r);
    else if (breaks && breaks->header) group_headers(breaks->header, r);
    if (detail) detail->Generate(r, 0, end);
    if (breaks && breaks->trailer) group_trailers(in, breaks->trailer, r);
    gen->EndRow(r, 0);
  }

  const int32_t last = r - step;
  const int32_t row_count = in->row_store ? in->row_store->primaryCount : 0;
  gen->BeginRow(last, 1);
  if (r >= row_count && has_objects(in->summary_band)) gen->GenerateBand(in->summary_band, last, 1);
  if (has_objects(in->footer_band)) gen->GenerateBand(in->footer_band, last, 1);
  gen->EndRow(last, 1);

  gen->Finish(argument);
  in->eval_row = saved_row;
  delete detail;
  generator::free_group_generators(in);
}
