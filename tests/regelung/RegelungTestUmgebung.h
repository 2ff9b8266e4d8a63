#pragma once
// A control-core environment for the unit tests: the framework environment
// with the application's callback table and a state block, the four actuator
// types registered, the settings blocks put back after each test and the fake
// host's outputs bound and recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tcc.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Umgebung.h"
#include "values/ValuesTestState.h"

namespace regelungtest {

struct Zustandsblock {
  TccBenutzerDatenKopf kopf;
};

inline RelaisTeilA* RelaisA(int n) { return Relais_TeilA(Relais_GetRecord(n)); }
inline RelaisTeilRam* RelaisLive(int n) { return Relais_TeilRam(Relais_GetRecord(n)); }
inline AusgangTeilA* AusgangA(int n) { return Ausgang_TeilA(Ausgang_GetRecord(n)); }
inline AusgangTeilRam* AusgangLive(int n) { return Ausgang_TeilRam(Ausgang_GetRecord(n)); }
inline AktorTeilA* AktorA(int n) { return Aktor_TeilA(Aktor_DescriptorOf(n)); }
inline AktorTeilRam* AktorLive(int n) { return Aktor_TeilRam(Aktor_DescriptorOf(n)); }

class Fixture : public ValuesStateFixture {
 protected:
  void SetUp() override {
    ValuesStateFixture::SetUp();
    outputBound = fake::Devices().bound.count("Output") != 0;
    fake::Devices().bound.insert("Output");
    zustand = Zustandsblock{};
    env = &umgebung;
    env->funktionen = nullptr;
    env->benutzerDaten = nullptr;
    Tcc_InitialisiereUmgebung(env, 0);
    Tcc_SetUmgebungsFunktionen(env, Regelung_GetUmgebungsFunktionen());
    Tcc_SetBenutzerDaten(env, &zustand);
    Tcc_DefiniereAktorTyp(env, TCC_AKTORTYP_WEITERLEITUNG, &Tcc_AktorTyp_Weiterleitung);
    Tcc_DefiniereAktorTyp(env, TCC_AKTORTYP_RELAIS, &Tcc_AktorTyp_Relais);
    Tcc_DefiniereAktorTyp(env, TCC_AKTORTYP_AUSGANG, &Tcc_AktorTyp_Ausgang);
    Tcc_DefiniereAktorTyp(env, TCC_AKTORTYP_AUFTEILUNG, &Tcc_AktorTyp_Aufteilung);
    Regelung_SetAktorPhase(0);
    Neustart();
  }

  // Back to the settings and live values of the start of the test, and one
  // cycle without requests, which brings every entry's counters back to 0.
  void Neustart() {
    std::memcpy(Persistents_BlockA, savedA.data(), savedA.size());
    std::memcpy(Persistents_BlockB, savedB.data(), savedB.size());
    std::memcpy(Persistents_RamBlock, savedRam.data(), savedRam.size());
    Regelung_ResetAnforderungen();
    Regelung_AnwendenAnforderungen(env);
    Regelung_ResetAnforderungen();
    fake::Devices().outputs.clear();
    fake::Host().printed.clear();
  }

  void TearDown() override {
    Regelung_SetAktorPhase(0);
    if (!outputBound) fake::Devices().bound.erase("Output");
    ValuesStateFixture::TearDown();
  }

  // The live state of the anti-seize sweep: its status and relay cursor.
  static void Blockierschutz(int8_t status, int8_t relais) {
    Values_SetRawById(ValueId_Blockierschutz_Status, status);
    Values_SetRawById(ValueId_Blockierschutz_RelaisNr, relais);
  }

  // The end of a cycle: applies both tables, answers the host outputs written
  // and starts the next cycle.
  std::vector<std::string> Anwenden() {
    fake::Devices().outputs.clear();
    Regelung_AnwendenAnforderungen(env);
    std::vector<std::string> geschrieben = fake::Devices().outputs;
    Regelung_ResetAnforderungen();
    return geschrieben;
  }

  Umgebung* env = nullptr;
  Zustandsblock zustand{};
  bool outputBound = false;
  static inline Umgebung umgebung{};
};

}  // namespace regelungtest
