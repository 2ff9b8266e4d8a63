// The store's write requests, counted: for tests that ask whether a step
// writes the store at once or leaves it to the next cycle's write.
#pragma once

#include "Persistents_Locks.h"

namespace heizungtest {

inline int schreibAnfragen = 0;
inline int Versiegeln(PersistentStore*, int, int) { return 0; }
inline int Schreiben(PersistentStore*, int, int) {
  ++schreibAnfragen;
  return 0;
}
inline constexpr PersistentsStoreRequests kSpeicher = {Versiegeln, Schreiben};

}  // namespace heizungtest
