// What thread bookkeeping and the synchronisation objects share inside the kernel stand-in.
#pragma once

namespace tarvo::kernel {

// Hands every mutex the calling thread still owns to the next waiter as abandoned.
void AbandonOwnedMutexes();

}  // namespace tarvo::kernel
