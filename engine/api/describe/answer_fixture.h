// What the module's tests ask of a control: a Describe request's answer as
// text (the control's block freed), and whether a Modify text succeeds.
#ifndef KV_ENGINE_API_DESCRIBE_ANSWER_FIXTURE_H
#define KV_ENGINE_API_DESCRIBE_ANSWER_FIXTURE_H

#include <string>

#include "kvrzentries.h"

// The answer to the request, "(null)" for none.
inline std::string AnswerOf(HWND window, const std::string& request) {
  char* text = rzDescribe(window, request.c_str());
  if (!text) return "(null)";
  std::string out = text;
  rzStgFree(window, text);
  return out;
}

// True when the Modify text succeeds (its error text freed).
inline bool Modifies(HWND window, const std::string& command) {
  char* error = rzModify(window, command.c_str());
  if (error) rzStgFree(window, error);
  return error == nullptr;
}

#endif
