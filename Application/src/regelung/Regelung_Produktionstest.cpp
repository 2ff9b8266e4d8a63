/*
 * Runs the production test: a flag marks the mode, and while it is set outputs and LED follow the
 * stages chosen in the menu, and test results are written back as values. Produktionstest_Betreten
 * sets the flag, and Produktionstest_Poll clears it once the test menu has been left. The
 * measurement reads the same flag to override sensor types. Produktionstest_CycleValue steps a
 * value using the limits its description supplies.
 */
#include "regelung/Regelung_Produktionstest.h"

#include "Tvm_Devices.h"
#include "Values_Access.h"
#include "Values_Limits.h"
#include "Values_Templates.h"
#include "Values_Model.h"
#include "regelung/Regelung_Dienste.h"
#include "regelung/Regelung_Werte.h"

namespace {

// The mode lasts as long as this menu is current or on the stack.
constexpr uint16_t kMenuProduktionstest = 420;
bool aktiv = false;

RegelungWert testModus = {"Produktionstest_Ausgang_TestModus"};
RegelungWert ledTest = {"Produktionstest_Led_Test"};
RegelungWert sdKarteTest = {"Produktionstest_SDKarte_Test"};
RegelungWert tastenTest = {"Produktionstest_Tasten_Test"};
RegelungWert sekunden = {"Produktionstest_Systemzeit_Sekunden"};
RegelungWert relaisStufe[5] = {{"Produktionstest_Relais_R1_Produktion"},
                               {"Produktionstest_Relais_R2_Produktion"},
                               {"Produktionstest_Relais_R3_Produktion"},
                               {"Produktionstest_Relais_R4_Produktion"},
                               {"Produktionstest_Relais_R5_Produktion"}};
RegelungWert ausgangStufe[2] = {{"Produktionstest_Ausgang_A1_Produktion"}, {"Produktionstest_Ausgang_A2_Produktion"}};

}  // namespace

int Produktionstest_IsActive() { return aktiv ? 1 : 0; }

void Produktionstest_Betreten() { aktiv = true; }

// Stages 1 to 3 are percentages for relays and outputs alike; anything else switches off.
int32_t Produktionstest_Prozent(int32_t stufe) {
  switch (stufe) {
    case 1:
      return 30;
    case 2:
      return 70;
    case 3:
      return 100;
    default:
      return 0;
  }
}

int Produktionstest_Poll() {
  if (!aktiv) return 0;
  // A submenu opened from the test keeps the mode alive, because the test menu is then still on
  // the stack.
  if (Menu_GetCurrentMenuId() != kMenuProduktionstest && !Menu_IsOnStack(kMenuProduktionstest)) {
    aktiv = false;
    return 0;
  }
  // With several buttons held, the highest index is written last and remains.
  for (int taste = 0; taste <= 6; ++taste)
    if (Buttons_GetButtonState(static_cast<uint16_t>(taste)) != 0) Regelung_Schreibe(tastenTest, taste, true);
  return 0;
}

void Produktionstest_Run() {
  if (!aktiv) return;
  for (int r = 1; r <= 5; ++r)
    Output_SetValueForType(r - 1, 256, Produktionstest_Prozent(Regelung_Lese(relaisStufe[r - 1])));
  // One test mode value selects the output type for both outputs, which are channels 5 and 6 after
  // the five relays at 0 to 4.
  const int typ = Regelung_Lese(testModus) != 0 ? 4 : 256;
  for (int a = 1; a <= 2; ++a) Output_SetValueForType(a + 4, typ, Produktionstest_Prozent(Regelung_Lese(ausgangStufe[a - 1])));
  const int32_t led = Regelung_Lese(ledTest);
  Regelung_SetzeLed(led == 1 ? 3840 : led == 2 ? 61440 : 15);
  int zustand = 0;
  File_GetState(&zustand);
  Regelung_Schreibe(sdKarteTest, zustand & 0x01, true);
  // The unsigned cast keeps the remainder from going negative. A value of 100,000 leaves 13,600
  // and then 40.
  Regelung_Schreibe(sekunden, static_cast<int32_t>(static_cast<uint32_t>(Values_GetById(ValueId_Systemdatum)) % 86400u % 60u), true);
  Bus_StartSendRound(0);
  Menu_PostTick();
  Menu_RequestRedraw();
}

void Produktionstest_Produktion_Info(ValueId id, int32_t value, ValueInfo* info) {
  // Comes first so that the limits set below take effect over those of the row.
  Values_TemplateInfo_Row(id, value, info);
  info->min = 0;
  info->max = 3;
  info->step = 1;
  static RegelungWert r5 = {"Produktionstest_Relais_R5_Produktion"};
  // R5 can only be off or at 100 percent, whereas the others have 0, 30 and 70.
  if (id == Regelung_Id(r5)) info->notAllowed = value == 1 || value == 2 ? 1 : 0;
  else info->notAllowed = value == 3 ? 1 : 0;
}

void Produktionstest_CycleValue(ValueId id) {
  const ValueRecord* record = Values_FindRecordById(id);
  if (record == nullptr) return;
  const int32_t aktuell = Values_GetById(id);
  ValueInfo info{};
  Values_DescribeById(id, aktuell, &info);
  // A step of 0 would leave the value where it is.
  const int32_t schritt = info.step != 0 ? info.step : 1;
  int32_t naechster = aktuell + schritt;
  for (int i = 0; i < 1000 && naechster != aktuell; ++i) {
    ValueInfo n{};
    // Described anew for each candidate because permission depends on the value itself.
    Values_DescribeById(id, naechster, &n);
    if (naechster >= n.min && naechster <= n.max) {
      if (!n.notAllowed) break;
      naechster += schritt;
    } else {
      // Wraps round and tests the minimum in the next turn. With limits 0 to 3 and 3 barred, 2
      // tries 3, then 4, and ends at 0.
      naechster = n.min;
    }
  }
  // Coming back to the start means there is no other permitted value, and nothing is written.
  if (naechster != aktuell) {
    Values_SetById(id, naechster);
    Menu_RequestRedraw();
  }
}
