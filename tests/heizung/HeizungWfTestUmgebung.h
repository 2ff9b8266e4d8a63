#pragma once
// The heating optional functions of block group 5 over the system functions'
// fixture: a slot created and confirmed as the menu does, its settings, its
// live part, and the requests it leaves on its actuators.
#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/Heizung_Wf.h"
#include "regelung/Aktor_Registry.h"

namespace heizungtest {

struct WfFixture : anlagetest::Fixture {
  void SetUp() override {
    anlagetest::Fixture::SetUp();
    // The instance data outlive a test: an untagged slot starts zeroed.
    for (int n = 1; n <= HEIZUNG_WF_ANZAHL; ++n) *Heizung_GetWf(n)->typTag = 0;
  }
  void TearDown() override {
    env->zykluszeit = 1;
    env->systemzeit = 0;
    anlagetest::Fixture::TearDown();
  }
  static uint16_t NeuerKey(int typ) {
    return static_cast<uint16_t>(
        Values_GetById(static_cast<ValueId>(ValueId_Heizung_NeueWfTypeThDesinfektion_Name + typ - 1)));
  }
  int Neu(int typ) {
    const uint16_t key = NeuerKey(typ);
    const int n = Heizung_CreateWf(env, key, nullptr);
    Heizung_ConfirmWf(env, key);
    Neuaufbau();
    return n;
  }
  static HeizungWfTeilA* P(int n) { return Heizung_WfParameter(n); }
  static HeizungWfTeilRam* L(int n) { return Heizung_WfLive(n); }
  void Zyklus(int k = 1) {
    for (int i = 0; i < k; ++i) Tcc_VerarbeiteBloecke(env, HEIZUNG_WF_GRUPPE, 0, 0);
  }
  // The function of an option switched on gets a free relay, as choosing
  // one in the menu gives it.
  void MitRelais(int8_t* nr, int16_t funktion) {
    *nr = static_cast<int8_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(funktion), 0, 0));
    ASSERT_NE(*nr, 0);
    ASSERT_NE(Aktor_TeilA(Aktor_GetRecord(*nr))->RelaisNr, 0);
  }
  int32_t Wert(int16_t funktion) { return An(funktion).wert; }
};

}  // namespace heizungtest
