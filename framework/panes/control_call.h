// One guard for calls of an outside control, whose refusals come as exceptions of its own.
#pragma once

#include "afx.h"

/// Runs `call`; false when the control refused it (the exception is deleted here).
template <class Call>
bool TryControlCall(Call call) {
  try {
    call();
    return true;
  } catch (COleException* e) {
    e->Delete();
    return false;
  }
}
