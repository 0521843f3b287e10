#pragma once

// How a long elimination tells its caller how far it has come, without knowing who
// listens or where they write.

namespace mixcal {

struct SolveProgress {
  // Called after each panel of columns with the share of the elimination's
  // multiply-adds done so far, from just above 0 to 1.
  void (*panel_done)(void* context, double work_done) = nullptr;
  void* context = nullptr;
};

}  // namespace mixcal
