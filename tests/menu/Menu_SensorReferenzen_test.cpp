// Every sensor reference's list offers exactly the inputs its function binds.
// Each function type is created with its options on, in every mode its
// settings offer; the binding of each stored sensor number reports the
// capabilities it accepts, and the list that the sensor row opens (by the
// reference's kind) is held against them for every kind of input the
// controller can define. The other way round, every sensor reference of the
// model is bound by some function here, so a new reference cannot slip past.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../heizung/AnlageWfTestUmgebung.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Tables.h"
#include "heizung/Anlage_WfVerwaltung.h"
#include "menu/Menu_Kommandos.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Variant.h"

namespace {

// The stored sensor numbers bound in one reconfiguration, with the masks each
// of their bindings accepts.
std::map<const void*, std::vector<uint16_t>>& Bindungen() {
  static std::map<const void*, std::vector<uint16_t>> b;
  return b;
}
void Beobachte(const void* sensorNr, uint16_t maske) { Bindungen()[sensorNr].push_back(maske); }

// The value whose variable is the byte; 0 for none (a copy on the stack, a virtual input).
ValueId WertAn(const void* variable) {
  for (uint32_t i = 0; i < Values_Count; ++i) {
    const ValueRecord& r = Values_Records[i];
    if ((r.type == VALUE_TYPE_I8 || r.type == VALUE_TYPE_U8) && r.storage.variable == variable)
      return Values_SortedIds[i];
  }
  return 0;
}

// A name with each run of digits as '#': one pattern for all instances.
std::string Muster(const char* name) {
  std::string m;
  for (const char* c = name; *c != 0; ++c) {
    if (std::isdigit(static_cast<unsigned char>(*c)) != 0) {
      if (m.empty() || m.back() != '#') m.push_back('#');
    } else {
      m.push_back(*c);
    }
  }
  return m;
}

bool StartetMit(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }
bool EndetMit(const char* name, const char* suffix) {
  const size_t n = std::strlen(name), s = std::strlen(suffix);
  return n >= s && std::strcmp(name + n - s, suffix) == 0;
}

// The capability masks an input of this controller can be defined with: every
// sensor type, the digital sensor types, irradiation, the virtual inputs.
std::vector<uint16_t> Eingangsarten() {
  std::set<uint16_t> arten{0x10, 0x01, 0x42, 0x04};
  for (int typ = 1; typ <= 8; ++typ) arten.insert(Sensor_TypZuMaske(typ));
  for (int typ = 1; typ <= 3; ++typ) arten.insert(SensorGrundfosDigital_TypZuMaske(typ));
  return {arten.begin(), arten.end()};
}

enum class Familie { Basis, Partner, Solar, Anlage, Heizung, Heizkreis, Wmz };

struct Typ {
  const char* name;
  Familie familie;
  const char* schluessel;        // the value offering the key of a new object
  std::vector<const char*> wo;   // name prefixes of the settings switched on
};

const Typ kTypen[] = {
    {"solar system, stores, holiday and the always present relays", Familie::Basis, nullptr,
     {"Solar_Kol1_", "Solar_Sp1_", "Solar_Urlaubsfunktion_", "Solar_O", "Heizung_RelaisAnforderung1_",
      "Heizung_RelaisPumpe1_"}},
    {"heat-exchanger circulation pump of the partner variant", Familie::Partner, nullptr, {"Anlage_WTUmwaelzpumpe_"}},
    {"tube collector", Familie::Solar, "Solar_NeueWfType1_Name", {"Solar_Wf1_"}},
    {"bypass", Familie::Solar, "Solar_NeueWfType2_Name", {"Solar_Wf1_"}},
    {"KT bypass", Familie::Solar, "Solar_NeueWfType3_Name", {"Solar_Wf1_"}},
    {"target temperature", Familie::Solar, "Solar_NeueWfType4_Name", {"Solar_Wf1_"}},
    {"solar antifreeze", Familie::Solar, "Solar_NeueWfType5_Name", {"Solar_Wf1_"}},
    {"backup heating suppression", Familie::Solar, "Solar_NeueWfType6_Name", {"Solar_Wf1_"}},
    {"solar parallel relay", Familie::Solar, "Solar_NeueWfType7_Name", {"Solar_Wf1_"}},
    {"cooling mode", Familie::Solar, "Solar_NeueWfType8_Name", {"Solar_Wf1_"}},
    {"external heat exchanger", Familie::Solar, "Solar_NeueWfType9_Name", {"Solar_Wf1_"}},
    {"drainback", Familie::Solar, "Solar_NeueWfType10_Name", {"Solar_Wf1_"}},
    {"twin pump", Familie::Solar, "Solar_NeueWfType11_Name", {"Solar_Wf1_"}},
    {"solar heat dump", Familie::Solar, "Solar_NeueWfType12_Name", {"Solar_Wf1_"}},
    {"solar flow monitoring", Familie::Solar, "Solar_NeueWfType13_Name", {"Solar_Wf1_"}},
    {"pressure monitoring", Familie::Solar, "Solar_NeueWfType14_Name", {"Solar_Wf1_"}},
    {"parallel relay", Familie::Anlage, "Anlage_NeueWfTypeParallelrelais_Name", {"Anlage_Wf1_"}},
    {"mixer", Familie::Anlage, "Anlage_NeueWfTypeMischer_Name", {"Anlage_Wf1_"}},
    {"boiler loading", Familie::Anlage, "Anlage_NeueWfTypeBoilerladung_Name", {"Anlage_Wf1_"}},
    {"error relay", Familie::Anlage, "Anlage_NeueWfTypeFehlerrelais_Name", {"Anlage_Wf1_"}},
    {"heat exchange", Familie::Anlage, "Anlage_NeueWfTypeWaermeaustausch_Name", {"Anlage_Wf1_"}},
    {"solid-fuel boiler", Familie::Anlage, "Anlage_NeueWfTypeFeststoffkessel_Name", {"Anlage_Wf1_"}},
    {"return boost", Familie::Anlage, "Anlage_NeueWfTypeRuecklaufanhebung_Name", {"Anlage_Wf1_"}},
    {"function block", Familie::Anlage, "Anlage_NeueWfTypeFunktionsblock_Name", {"Anlage_Wf1_"}},
    {"irradiation switch", Familie::Anlage, "Anlage_NeueWfTypeStrahlungsschalter_Name", {"Anlage_Wf1_"}},
    {"return mixing", Familie::Anlage, "Anlage_NeueWfTypeRLBeimischung_Name", {"Anlage_Wf1_"}},
    {"flow monitoring", Familie::Anlage, "Anlage_NeueWfTypeVolumenstromueberwachung_Name", {"Anlage_Wf1_"}},
    {"thermal disinfection", Familie::Heizung, "Heizung_NeueWfTypeThDesinfektion_Name", {"Heizung_Wf1_"}},
    {"hot-water heating", Familie::Heizung, "Heizung_NeueWfTypeThBwErwaermung_Name", {"Heizung_Wf1_"}},
    {"hot-water pre-heating", Familie::Heizung, "Heizung_NeueWfTypeBwVorerwaermung_Name", {"Heizung_Wf1_"}},
    {"circulation", Familie::Heizung, "Heizung_NeueWfTypeZirkulation_Name", {"Heizung_Wf1_"}},
    {"heating circuit", Familie::Heizkreis, "Heizung_NeuerHeizkreisTypeIntern_Name", {"Heizung_Heizkreis1_"}},
    {"heat meter", Familie::Wmz, "Wmz_NeuerWmzTypeWmz_Name", {"Wmz1_"}},
    {"pulse counter", Familie::Wmz, "Wmz_NeuerWmzTypeImpulszaehler_Name", {"Wmz1_"}},
};

// References no binding names: read by their number where the function runs
// (checked against the capability they are read with), or kept in a slot
// that no type of the family reads (0).
struct Ausnahme {
  const char* muster;
  uint16_t maske;
};
const Ausnahme kAusnahmen[] = {
    {"Heizung_Wf#_SensorBetriebsartenschalter#_Nr", 0x40},
    {"Heizung_Wf#_SensorVolumenstrom#_Nr", 0},
    {"Anlage_Wf#_SensorSchalter#_Nr", 0},
    {"Solar_Wf#_Sensor#_Nr", 0},
    {"Solar_Wf#_SensorSchalter#_Nr", 0},
    // The pump runs unless its mode is off; its switch is not evaluated.
    {"Anlage_WTUmwaelzpumpe_Aktiviert_SensorSchalter_Nr", 0},
};

// Whether the list of the kind offers exactly the inputs that every one of
// the masks accepts, and at least one.
void PruefeListe(const std::vector<uint16_t>& arten, uint16_t kind, const std::vector<uint16_t>& masken) {
  const uint16_t liste = Menu_SensorAuswahlFilter(kind).maske;
  ASSERT_NE(liste, 0) << "kind " << kind << " opens no sensor list";
  bool eines = false;
  for (uint16_t art : arten) {
    const bool angeboten = (art & liste) != 0;
    const bool genommen = std::all_of(masken.begin(), masken.end(), [&](uint16_t m) { return (art & m) != 0; });
    EXPECT_EQ(angeboten, genommen) << "kind " << kind << ", input of capabilities 0x" << std::hex << art;
    eines = eines || (angeboten && genommen);
  }
  EXPECT_TRUE(eines) << "kind " << kind << " offers no input its function binds";
}

// The modes a pass sets: every option on, the activation by switch, and each
// setting that chooses between ways of working set to the pass's number
// (within its range), so that over the passes every way is taken.
constexpr int kDurchgaenge = 4;

bool IstWahl(const char* name) {
  return EndetMit(name, "_Modus") || EndetMit(name, "_Typ") || EndetMit(name, "_Variante") ||
         EndetMit(name, "_System") || EndetMit(name, "_Sensor");
}

void Einschalten(const std::vector<const char*>& wo, int durchgang) {
  for (uint32_t i = 0; i < Values_Count; ++i) {
    const char* name = Values_Names[i];
    if (std::none_of(wo.begin(), wo.end(), [&](const char* p) { return StartetMit(name, p); })) continue;
    const ValueId id = Values_SortedIds[i];
    const uint16_t typ = Values_Records[i].type;
    const bool bit = typ >= VALUE_TYPE_BIT7;
    if (!bit && typ != VALUE_TYPE_I8 && typ != VALUE_TYPE_U8) continue;
    if (EndetMit(name, "NeueFunktion") || EndetMit(name, "_Type") || EndetMit(name, "_Nr")) continue;
    if (EndetMit(name, "Aktiviert_Modus")) {
      Values_SetRawById(id, AKTIVIERT_MODUS_SCHALTER);
    } else if (IstWahl(name)) {
      ValueInfo info{};
      Values_DescribeById(id, Values_GetById(id), &info);
      Values_SetRawById(id, std::clamp<int32_t>(durchgang, info.min, std::max(info.min, info.max)));
    } else if (bit && !EndetMit(name, "Ruecksetzen") && !EndetMit(name, "Invertiert")) {
      Values_SetRawById(id, 1);
    }
  }
}

struct MenuSensorReferenzen : anlagetest::Fixture {
  VariantDescriptor partner{};

  void SetUp() override {
    anlagetest::Fixture::SetUp();
    partner = *Variant_GetDescriptor();
    partner.calvantisPb = 1;
    Bindungen().clear();
    Sensor_BindBeobachtung = Beobachte;
  }
  void TearDown() override {
    Sensor_BindBeobachtung = nullptr;
    Bindungen().clear();
    Variant_SetDescriptor(nullptr);
    anlagetest::Fixture::TearDown();
  }

  // Creates and confirms an object of the type; its key, 0 when none could be made.
  uint16_t Anlegen(const Typ& t) {
    if (t.familie == Familie::Partner) Variant_SetDescriptor(&partner);
    if (t.familie == Familie::Basis || t.familie == Familie::Partner) return 0;
    const auto key = static_cast<uint16_t>(Values_GetById(Values_FindIdByName(t.schluessel)));
    if (key == 0) return 0;
    uint16_t menu = 0;
    switch (t.familie) {
      case Familie::Solar: Solar_CreateWf(env, key, &menu); Solar_ConfirmWf(env, key); break;
      case Familie::Anlage: Anlage_CreateWf(env, key, &menu); Anlage_ConfirmWf(env, key); break;
      case Familie::Heizung: Heizung_CreateWf(env, key, &menu); Heizung_ConfirmWf(env, key); break;
      case Familie::Heizkreis: Heizung_CreateHeizkreis(env, key, &menu); Heizung_ConfirmHeizkreis(env, key); break;
      case Familie::Wmz: Wmz_Create(env, key, &menu); Wmz_Confirm(env, key); break;
      case Familie::Basis:
      case Familie::Partner: break;
    }
    return menu != 0 ? key : 0;
  }
  void Loeschen(const Typ& t, uint16_t key) {
    if (key == 0 && t.familie != Familie::Partner) return;
    switch (t.familie) {
      case Familie::Solar: Solar_DeleteWf(env, key); break;
      case Familie::Anlage: Anlage_DeleteWf(env, key); break;
      case Familie::Heizung: Heizung_DeleteWf(env, key); break;
      case Familie::Heizkreis: Heizung_DeleteHeizkreis(env, key); break;
      case Familie::Wmz: Wmz_Delete(env, key); break;
      case Familie::Basis: break;
      case Familie::Partner: Variant_SetDescriptor(nullptr); break;
    }
  }
};

TEST_F(MenuSensorReferenzen, EverySensorListOffersExactlyTheInputsItsFunctionBinds) {
  const std::vector<uint16_t> arten = Eingangsarten();
  std::set<std::string> gebunden;
  for (const Typ& t : kTypen) {
    SCOPED_TRACE(t.name);
    const uint16_t key = Anlegen(t);
    const bool fest = t.familie == Familie::Basis || t.familie == Familie::Partner;
    ASSERT_TRUE(fest || key != 0) << "no object could be created";
    for (int durchgang = 0; durchgang < kDurchgaenge; ++durchgang) {
      Einschalten(t.wo, durchgang);
      Bindungen().clear();
      Neuaufbau();
      for (const auto& [variable, masken] : Bindungen()) {
        const ValueId id = WertAn(variable);
        if (id == 0) continue;
        const char* name = Values_GetName(id);
        SCOPED_TRACE(name);
        gebunden.insert(Muster(name));
        ValueInfo info{};
        Values_DescribeById(id, Values_GetById(id), &info);
        PruefeListe(arten, info.kind, masken);
      }
    }
    Loeschen(t, key);
  }

  // Every sensor reference of the model is one that some function binds.
  std::set<std::string> ungebunden;
  for (uint32_t i = 0; i < Values_Count; ++i) {
    const char* name = Values_Names[i];
    const uint16_t typ = Values_Records[i].type;
    if (typ != VALUE_TYPE_I8 && typ != VALUE_TYPE_U8) continue;
    ValueInfo info{};
    Values_DescribeById(Values_SortedIds[i], 0, &info);
    if (Menu_SensorAuswahlFilter(info.kind).maske == 0) continue;
    // The channel rows of the lists themselves, and the input a fault message names.
    if (StartetMit(name, "Sensor_") || StartetMit(name, "Solar_Funktionskontrolle_")) continue;
    const std::string muster = Muster(name);
    if (gebunden.count(muster) != 0) continue;
    const Ausnahme* a = std::find_if(std::begin(kAusnahmen), std::end(kAusnahmen),
                                     [&](const Ausnahme& x) { return muster == x.muster; });
    if (a == std::end(kAusnahmen)) {
      ungebunden.insert(muster);
    } else if (a->maske != 0) {
      SCOPED_TRACE(name);
      PruefeListe(arten, info.kind, {a->maske});
    }
  }
  std::string liste;
  for (const std::string& m : ungebunden) liste += m + " ";
  EXPECT_TRUE(ungebunden.empty()) << liste;
}

}  // namespace
