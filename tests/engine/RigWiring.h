#pragma once

// The drill's wiring from a rig of stand-ins that carries the drill's own
// names: `targets` and `inputs` (five each, position 1 first), the five
// statistics and banner texts, `clock`, `timer` and `waiter`. The dialogs,
// the settings and the observer are left to the rig.

#include <cstddef>

#include "Drill.h"

template <class Rig>
Drill::Wiring RigWiring(Rig& rig) {
  Drill::Wiring w;
  for (std::size_t i = 0; i < 5; ++i) {
    w.targets[i] = &rig.targets[i];
    w.inputs[i] = &rig.inputs[i];
  }
  w.stTime = &rig.stTime;
  w.stSpeed = &rig.stSpeed;
  w.stWordNum = &rig.stWordNum;
  w.stCorrRate = &rig.stCorrRate;
  w.stFlagError = &rig.stFlagError;
  w.runClock = &rig.clock;
  w.timer1 = &rig.timer;
  w.waiter = &rig.waiter;
  return w;
}
