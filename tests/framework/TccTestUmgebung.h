#pragma once
// A framework environment for the unit tests with a callback table that
// records what the framework asks of the application.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Tcc.h"

namespace tcctest {

struct Meldung {
  std::string funktion;
  std::string datei;
  int32_t zeile;
  std::string fehler;
  int32_t code;
  int32_t wert;
};

struct Aufrufe {
  std::vector<std::string> liste;       // "slot(args)" in call order
  std::vector<Meldung> meldungen;
  uint16_t eingangsWert = 0;
  uint8_t eingangsStatus = TCC_STATUS_GUELTIG;
  uint8_t schreibStatus = TCC_STATUS_EIN;
  uint8_t relaisWert = 0;
  uint8_t relaisStatus = TCC_STATUS_AUS;
  uint16_t ausgangsWert = 55;
  uint8_t ausgangsStatus = TCC_STATUS_EIN;
};

Aufrufe& Rec();
const UmgebungsFunktionen* Funktionen();

// State block of the application as the framework expects it.
struct Zustandsblock {
  TccBenutzerDatenKopf kopf;
};

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override;
  Umgebung* env;
  Zustandsblock* zustand;
};

}  // namespace tcctest
