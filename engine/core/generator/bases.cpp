// The base parts of the generator classes and the run record.
#include "core/api/rzgenerator.h"

RZ_BAND_GENERATOR::~RZ_BAND_GENERATOR() = default;
RZ_GENERATOR::~RZ_GENERATOR() = default;

extern "C" void rzGenRunnerInit(RZ_GEN_RUN* run, RZ_GENERATOR* generator, RZ_INSTANCE* instance) {
  run->generator = generator;
  run->instance = instance;
}

extern "C" void rzGenRunnerDone(RZ_GEN_RUN*) {}
