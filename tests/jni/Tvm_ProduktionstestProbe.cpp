// Test-only JNI exports that open and leave the production-test menu the way
// the menu engine will, so an end-to-end test can run the production test.
#include <jni.h>

#include "regelung/Regelung_Dienste.h"
#include "regelung/Regelung_Produktionstest.h"

namespace {
constexpr uint16_t kMenuProduktionstest = 420;
}  // namespace

// Opens menu 420; its screen handler switches the test mode on.
extern "C" JNIEXPORT void JNICALL Java_de_tavex_tavexvm_ProduktionstestProbe_enter(JNIEnv*, jclass) {
  Menu_Jump(kMenuProduktionstest);
  Produktionstest_Betreten();
}

// Leaves the menu: the next 20 ms poll ends the test mode.
extern "C" JNIEXPORT void JNICALL Java_de_tavex_tavexvm_ProduktionstestProbe_leave(JNIEnv*, jclass) { Menu_Back(); }
