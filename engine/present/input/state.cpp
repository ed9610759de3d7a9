// The input state an instance keeps between mouse and keyboard messages.
#include <string.h>

#include "present/api/rzinput.h"

// Creates the input state on first use from the instance's pool, zeroed except for the pressed
// row, and returns null when allocation fails.
extern "C" RZ_INPUT_STATE* rzInputState(RZ_INSTANCE* in) {
  if (!in->input_state) {
    auto* state = static_cast<RZ_INPUT_STATE*>(kvstg_alc(in->pool, sizeof(RZ_INPUT_STATE), in->sub));
    if (!state) return nullptr;
    memset(state, 0, sizeof *state);
    state->pressed_row = -1;
    in->input_state = state;
  }
  return static_cast<RZ_INPUT_STATE*>(in->input_state);
}

// Drops the partial wheel turn, so the next message counts from zero.
extern "C" void rzCancelPendingTimer(RZ_INSTANCE* in) {
  if (RZ_INPUT_STATE* state = rzInputState(in)) state->wheel_remainder = 0;
}
