#include "heizung/Anlage_WfVerwaltung.h"

#include "Persistents_Settings.h"
#include "Tcc.h"
#include "Values_Model.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Regelung_Dialoge.h"

namespace {

// What the family needs of a category's slot n: the stored byte that holds
// its new-object flag and its live menu id, both reached through the
// element's value-model node (null / 0 when n names no element).
struct Kategorie {
  int8_t gruppe;
  uint8_t neuBit;
  uint8_t* (*neuByte)(int n);
  uint16_t (*menuId)(int n);
  MenuConfirmCallback bestaetigung;
};

template <typename R>
uint16_t MenuIdVon(const R* live) {
  return live != nullptr ? live->MenuId : 0;
}

uint8_t* SolarNeu(int n) {
  Solar_WfTeilA* p = Solar_Wf_TeilA(Solar_Wf_DescriptorOf(n));
  return p != nullptr ? &p->Optionen : nullptr;
}
uint16_t SolarMenu(int n) { return MenuIdVon(Solar_Wf_TeilRam(Solar_Wf_DescriptorOf(n))); }
uint8_t* AnlageNeu(int n) {
  Anlage_WfTeilA* p = Anlage_Wf_TeilA(Anlage_Wf_DescriptorOf(n));
  return p != nullptr ? &p->Optionen1 : nullptr;
}
uint16_t AnlageMenu(int n) { return MenuIdVon(Anlage_Wf_TeilRam(Anlage_Wf_DescriptorOf(n))); }
uint8_t* HeizungNeu(int n) {
  HeizungWfTeilA* p = HeizungWf_TeilA(HeizungWf_DescriptorOf(n));
  return p != nullptr ? &p->Optionen1 : nullptr;
}
uint16_t HeizungMenu(int n) { return MenuIdVon(HeizungWf_TeilRam(HeizungWf_DescriptorOf(n))); }
uint8_t* HeizkreisNeu(int n) {
  HeizkreisTeilA* p = Heizkreis_TeilA(Heizkreis_DescriptorOf(n));
  return p != nullptr ? &p->Optionen1 : nullptr;
}
uint16_t HeizkreisMenu(int n) { return MenuIdVon(Heizkreis_TeilRam(Heizkreis_DescriptorOf(n))); }
uint8_t* WmzNeu(int n) {
  WmzTeilA* p = Wmz_TeilA(Wmz_DescriptorOf(n));
  return p != nullptr ? &p->Optionen : nullptr;
}
uint16_t WmzMenu(int n) { return MenuIdVon(Wmz_TeilRam(Wmz_DescriptorOf(n))); }

enum : int { SOLAR, ANLAGE, HEIZUNG, HEIZKREIS, WMZ, KATEGORIEN };

const Kategorie kKategorien[KATEGORIEN] = {
    {2, Solar_Wf_NeueFunktion_Bit, SolarNeu, SolarMenu, Solar_OnConfirmSaveWf},
    {3, Anlage_Wf_NeueFunktion_Bit, AnlageNeu, AnlageMenu, Anlage_OnConfirmSaveWf},
    {5, HeizungWf_NeueFunktion_Bit, HeizungNeu, HeizungMenu, Heizung_OnConfirmSaveWf},
    // Bit 0 of the same byte is the circuit's type.
    {6, Heizkreis_NeueFunktion_Bit, HeizkreisNeu, HeizkreisMenu, Heizung_OnConfirmSaveHeizkreis},
    {7, Wmz_NeueFunktion_Bit, WmzNeu, WmzMenu, Wmz_OnConfirmSave},
};

// The confirmation waiting for its answer, one per category.
struct Ausstehend {
  Umgebung* env;
  uint16_t key;
};
Ausstehend ausstehend[KATEGORIEN];

int32_t IstNeu(int k, Umgebung* env, uint16_t key) {
  const Kategorie& c = kKategorien[k];
  const int32_t objekt = Anlage_FindFunction(env, c.gruppe, key);
  if (objekt == 0) return 0;
  const uint8_t* byte = c.neuByte(objekt);
  return byte != nullptr && (*byte & c.neuBit) != 0 ? 1 : 0;
}

int32_t Erzeuge(int k, Umgebung* env, uint16_t key, uint16_t* menuId) {
  const Kategorie& c = kKategorien[k];
  Anlage_Reconfigure(env, 1);
  const int32_t objekt = Anlage_CreateFunction(env, c.gruppe, key);
  // The list refresh of the create has set the new element's menu id.
  const uint16_t menu = objekt != 0 && c.neuByte(objekt) != nullptr ? c.menuId(objekt) : 0;
  if (menuId != nullptr) *menuId = menu;
  return objekt;
}

int32_t Bestaetige(int k, Umgebung* env, uint16_t key) {
  const Kategorie& c = kKategorien[k];
  const int32_t objekt = Anlage_FindFunction(env, c.gruppe, key);
  if (objekt == 0) return 0;
  uint8_t* byte = c.neuByte(objekt);
  if (byte != nullptr && (*byte & c.neuBit) != 0) {
    *byte = static_cast<uint8_t>(*byte & ~c.neuBit);
    Persistents_SaveBlockA();
  }
  return objekt;
}

int32_t Loesche(int k, Umgebung* env, uint16_t key) { return Anlage_DeleteFunction(env, kKategorien[k].gruppe, key); }

// Leaving a new object's menu: the user's own way back (the back key, or OK
// on the menu's "zurück" row) asks whether to keep it; any other way (home,
// a jump, the time-out) throws it away.
void VerlasseNeu(int k, Umgebung* env, uint16_t key) {
  if (IstNeu(k, env, key) != 1) return;
  const uint16_t taste = Menu_GetCurrentEvent();
  if (taste == MENU_TASTE_ZURUECK || taste == MENU_TASTE_OK) {
    ausstehend[k] = {env, key};
    Menu_ConfirmSave(Menu_GetSelectedItem(), 1, kKategorien[k].bestaetigung);
  } else {
    Loesche(k, env, key);
  }
}

void Antwort(int k, uint32_t ja) {
  const Ausstehend a = ausstehend[k];
  ausstehend[k] = {};
  if (a.env != nullptr) {
    if (ja != 0)
      Bestaetige(k, a.env, a.key);
    else
      Loesche(k, a.env, a.key);
  }
  // The dialog and the object's menu go without their return callbacks.
  Menu_Return(0, 1);
  Menu_Return(0, 1);
}

}  // namespace

int32_t Anlage_CreateFunction(Umgebung* env, int8_t gruppe, uint16_t key) {
  Anlage_Reconfigure(env, 1);
  // The framework picks the group's first free object and the class's next
  // instance; the user number the key was built from is the one it gives.
  const uint8_t objekt = Tcc_BlockObjektNeu(env, gruppe, static_cast<int8_t>(key & 0xFF), 0);
  if (objekt == 0) return 0;
  Anlage_Reconfigure(env, 1);
  Anlage_RefreshWfTypeNames(env);
  Persistents_SaveBlockA();
  return objekt;
}

int32_t Anlage_FindFunction(Umgebung* env, int8_t gruppe, uint16_t key) {
  BlockKontext suche{};
  suche.gruppe = static_cast<uint8_t>(gruppe);
  suche.klasse = static_cast<uint8_t>(key & 0xFF);
  suche.instanz = 255;  // not matched by instance
  suche.benutzerNr = static_cast<uint8_t>(key >> 8);
  return Tcc_FindeBlockObjekt(env, &suche);
}

int32_t Anlage_DeleteFunction(Umgebung* env, int8_t gruppe, uint16_t key) {
  const int32_t objekt = Anlage_FindFunction(env, gruppe, key);
  if (objekt == 0) return 0;
  Tcc_LoescheBlockObjekt(env, gruppe, static_cast<int8_t>(objekt));
  Anlage_Reconfigure(env, 1);
  Anlage_RefreshWfTypeNames(env);
  Persistents_SaveBlockA();
  return objekt;
}

#define ANLAGE_WF_FAMILIE(K, IstNeuName, ErzeugeName, BestaetigeName, LoescheName, VerlasseName, AntwortName) \
  int32_t IstNeuName(Umgebung* env, uint16_t key) { return IstNeu(K, env, key); }                              \
  int32_t ErzeugeName(Umgebung* env, uint16_t key, uint16_t* menuId) { return Erzeuge(K, env, key, menuId); }  \
  int32_t BestaetigeName(Umgebung* env, uint16_t key) { return Bestaetige(K, env, key); }                      \
  int32_t LoescheName(Umgebung* env, uint16_t key) { return Loesche(K, env, key); }                            \
  void VerlasseName(Umgebung* env, uint16_t key) { VerlasseNeu(K, env, key); }                                 \
  void AntwortName(const MenuItem*, uint32_t ja) { Antwort(K, ja); }

ANLAGE_WF_FAMILIE(SOLAR, Solar_IsWfNew, Solar_CreateWf, Solar_ConfirmWf, Solar_DeleteWf, Solar_LeaveNewWf,
                  Solar_OnConfirmSaveWf)
ANLAGE_WF_FAMILIE(ANLAGE, Anlage_IsWfNew, Anlage_CreateWf, Anlage_ConfirmWf, Anlage_DeleteWf, Anlage_LeaveNewWf,
                  Anlage_OnConfirmSaveWf)
ANLAGE_WF_FAMILIE(HEIZUNG, Heizung_IsWfNew, Heizung_CreateWf, Heizung_ConfirmWf, Heizung_DeleteWf,
                  Heizung_LeaveNewWf, Heizung_OnConfirmSaveWf)
ANLAGE_WF_FAMILIE(HEIZKREIS, Heizung_IsHeizkreisNew, Heizung_CreateHeizkreis, Heizung_ConfirmHeizkreis,
                  Heizung_DeleteHeizkreis, Heizung_LeaveNewHeizkreis, Heizung_OnConfirmSaveHeizkreis)
ANLAGE_WF_FAMILIE(WMZ, Wmz_IsNew, Wmz_Create, Wmz_Confirm, Wmz_Delete, Wmz_LeaveNew, Wmz_OnConfirmSave)

#undef ANLAGE_WF_FAMILIE
