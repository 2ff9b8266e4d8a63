// The info status pictures (see Menu_Infobild.h).
#include "menu/Menu_Infobild.h"

#include <cstdio>

#include "Menu_Tables.h"
#include "Tcc.h"
#include "Tvm_Devices.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Render.h"
#include "regelung/Regelung_Bausteine.h"

namespace {

// Draws two status pictures of the system, one per menu row, and switches between them by key or
// after a number of ticks. A draw event picks the picture from the selected row and uses flags
// that say which parts exist and which are running. Ticks and entering the menu mark these flags
// as outdated, and the next draw computes them again from the values and relay links. Moving parts
// depend on a blink bit that ticks toggle. Texts are assembled in the shared line buffer before
// they are drawn.
constexpr int32_t kHeizungWf = 16;
constexpr int32_t kTypZirkulation = 4;
constexpr int32_t kStatusAktiv = 10;
// The counter must exceed this number, so the picture changes on the tenth tick.
constexpr uint32_t kBildTicks = 9;
constexpr uint32_t kLeerlaufTicks = 60;
constexpr int32_t kSystemEinKollektor = 10101;
constexpr int32_t kSystemZweiKollektoren = 20102;

// Row of each picture in the menu (row 0 is the title).
constexpr int32_t kZeileBild1 = 1;
constexpr int32_t kZeileBild2 = 2;

const Font& kFont = Font_Small;

uint8_t bildTicks = 0;
uint8_t leerlaufTicks = 0;
uint8_t blink = 0;
// 0 makes the next draw compute the flags again; draws between two ticks reuse them.
uint8_t cacheGueltig = 0;
MenuInfoBildFlags flags{};

struct Grenzen {
  int16_t low[2];   // Celsius, Fahrenheit
  int16_t high[2];
};
// Indexed by MenuInfoBildGrenzen, so the order must follow that enum. The limits are whole
// degrees, while the values compared with them are in tenths.
constexpr Grenzen kGrenzen[] = {
    {{0, 32}, {99, 210}},
    {{-40, -40}, {260, 500}},
    {{-40, -40}, {99, 210}},
};

// The ids of the values the pictures read, looked up by name once.
struct Ids {
  ValueId Solar_Sp1_Aktiviert_SensorSchalter_Nr;
  ValueId Solar_Sp1_Aktiviert_Modus;
  ValueId Heizung_RelaisAnforderung1_Aktiviert_Modus;
  ValueId Heizung_RelaisAnforderung1_Status;
  ValueId Heizung_RelaisAnforderung2_Aktiviert_Modus;
  ValueId Heizung_RelaisAnforderung2_Status;
  ValueId Heizung_Heizkreis1_Type;
  ValueId Heizung_Heizkreis1_Relais1_Nr;
  ValueId Heizung_Heizkreis1_Relais1_Funktion;
  ValueId Heizung_Heizkreis2_Type;
  ValueId Heizung_Heizkreis2_Relais1_Nr;
  ValueId Heizung_Heizkreis2_Relais1_Funktion;
  ValueId Sensor_Regler_S4_Wert;
  ValueId Sensor_Regler_S3_Wert;
  ValueId Sensor_Regler_S2_Wert;
  ValueId Sensor_Regler_S1_Wert;
  ValueId Relais_Regler_R3_Wert;
  ValueId Relais_Regler_R1_Wert;
  ValueId Sensor_Regler_S6_Wert;
  ValueId Heizung_Heizkreis1_Sensor2_Wert;
  ValueId Heizung_RelaisAnforderung1_AnzahlAnforderungen;
  ValueId Heizung_RelaisAnforderung2_AnzahlAnforderungen;
  ValueId Heizung_Heizkreis1_Sensor1_Wert;
  ValueId Heizung_Heizkreis2_Sensor1_Wert;
};
Ids ids{};
bool idsBereit = false;

// Name lookups run on the first call only. The flag is set whatever they return, so a name that
// was not found is not looked up again.
void LoeseIdsAuf() {
  if (idsBereit) return;
  ids.Solar_Sp1_Aktiviert_SensorSchalter_Nr = Values_FindIdByName("Solar_Sp1_Aktiviert_SensorSchalter_Nr");
  ids.Solar_Sp1_Aktiviert_Modus = Values_FindIdByName("Solar_Sp1_Aktiviert_Modus");
  ids.Heizung_RelaisAnforderung1_Aktiviert_Modus = Values_FindIdByName("Heizung_RelaisAnforderung1_Aktiviert_Modus");
  ids.Heizung_RelaisAnforderung1_Status = Values_FindIdByName("Heizung_RelaisAnforderung1_Status");
  ids.Heizung_RelaisAnforderung2_Aktiviert_Modus = Values_FindIdByName("Heizung_RelaisAnforderung2_Aktiviert_Modus");
  ids.Heizung_RelaisAnforderung2_Status = Values_FindIdByName("Heizung_RelaisAnforderung2_Status");
  ids.Heizung_Heizkreis1_Type = Values_FindIdByName("Heizung_Heizkreis1_Type");
  ids.Heizung_Heizkreis1_Relais1_Nr = Values_FindIdByName("Heizung_Heizkreis1_Relais1_Nr");
  ids.Heizung_Heizkreis1_Relais1_Funktion = Values_FindIdByName("Heizung_Heizkreis1_Relais1_Funktion");
  ids.Heizung_Heizkreis2_Type = Values_FindIdByName("Heizung_Heizkreis2_Type");
  ids.Heizung_Heizkreis2_Relais1_Nr = Values_FindIdByName("Heizung_Heizkreis2_Relais1_Nr");
  ids.Heizung_Heizkreis2_Relais1_Funktion = Values_FindIdByName("Heizung_Heizkreis2_Relais1_Funktion");
  ids.Sensor_Regler_S4_Wert = Values_FindIdByName("Sensor_Regler_S4_Wert");
  ids.Sensor_Regler_S3_Wert = Values_FindIdByName("Sensor_Regler_S3_Wert");
  ids.Sensor_Regler_S2_Wert = Values_FindIdByName("Sensor_Regler_S2_Wert");
  ids.Sensor_Regler_S1_Wert = Values_FindIdByName("Sensor_Regler_S1_Wert");
  ids.Relais_Regler_R3_Wert = Values_FindIdByName("Relais_Regler_R3_Wert");
  ids.Relais_Regler_R1_Wert = Values_FindIdByName("Relais_Regler_R1_Wert");
  ids.Sensor_Regler_S6_Wert = Values_FindIdByName("Sensor_Regler_S6_Wert");
  ids.Heizung_Heizkreis1_Sensor2_Wert = Values_FindIdByName("Heizung_Heizkreis1_Sensor2_Wert");
  ids.Heizung_RelaisAnforderung1_AnzahlAnforderungen = Values_FindIdByName("Heizung_RelaisAnforderung1_AnzahlAnforderungen");
  ids.Heizung_RelaisAnforderung2_AnzahlAnforderungen = Values_FindIdByName("Heizung_RelaisAnforderung2_AnzahlAnforderungen");
  ids.Heizung_Heizkreis1_Sensor1_Wert = Values_FindIdByName("Heizung_Heizkreis1_Sensor1_Wert");
  ids.Heizung_Heizkreis2_Sensor1_Wert = Values_FindIdByName("Heizung_Heizkreis2_Sensor1_Wert");
  idsBereit = true;
}

int32_t Wert(ValueId id) { return Values_GetById(id); }

// Builds a numbered value name, so the format needs exactly one %d: "Heizung_Wf%d_Type" with 3
// gives "Heizung_Wf3_Type". These ids are not kept and are looked up at each computation of the
// flags.
ValueId Id(const char* format, int32_t n) {
  char name[64];
  std::snprintf(name, sizeof name, format, static_cast<int>(n));
  return Values_FindIdByName(name);
}

// A relay function requests its relay when the link leaving its first
// output carries a value above 0.
bool Fordert(const Umgebung* env, int32_t funktion) {
  uint8_t prioritaet = 0;
  int32_t wert = 0;
  // Function 0 stands for none and ends the test before any link is looked up.
  return funktion != 0 &&
         Tcc_GetAusgangsWertByAktorFunktion(env, static_cast<uint16_t>(funktion), 1, &prioritaet, &wert) != 0 &&
         wert > 0;
}

void BerechneFlags() {
  LoeseIdsAuf();
  const Umgebung* env = Anzeige_GetUmgebung();
  // Everything starts at 0 because the loop below only sets flags; without this, a circulation
  // that was removed would stay visible.
  flags = MenuInfoBildFlags{};
  const AktiviertRecord speicher{static_cast<int8_t>(Wert(ids.Solar_Sp1_Aktiviert_SensorSchalter_Nr)),
                                 static_cast<int8_t>(Wert(ids.Solar_Sp1_Aktiviert_Modus))};
  flags.speicherAktiv = Regelung_GetAktiviertStatus(env, 1, &speicher) == SCHALT_STATUS_EIN ? 1 : 0;
  // Runs through all 16 functions without stopping at the first hit, since a later circulation may
  // be the one that is running.
  for (int32_t n = 1; n <= kHeizungWf; ++n) {
    if (Wert(Id("Heizung_Wf%d_Type", n)) != kTypZirkulation) continue;
    flags.zirkulationVorhanden = 1;
    if (Fordert(env, Wert(Id("Heizung_Wf%d_Relais1_Funktion", n)))) flags.zirkulationLaeuft = 1;
  }
  flags.anforderung1Vorhanden = Wert(ids.Heizung_RelaisAnforderung1_Aktiviert_Modus) != 0 ? 1 : 0;
  flags.anforderung1Aktiv = Wert(ids.Heizung_RelaisAnforderung1_Status) == kStatusAktiv ? 1 : 0;
  flags.anforderung2Vorhanden = Wert(ids.Heizung_RelaisAnforderung2_Aktiviert_Modus) != 0 ? 1 : 0;
  flags.anforderung2Aktiv = Wert(ids.Heizung_RelaisAnforderung2_Status) == kStatusAktiv ? 1 : 0;
  // A circuit is shown if bit 0 of its type is set and it has a relay: type 3 with relay 2 counts,
  // type 2 or relay 0 does not.
  flags.heizkreis1Vorhanden =
      (Wert(ids.Heizung_Heizkreis1_Type) & 1) != 0 && Wert(ids.Heizung_Heizkreis1_Relais1_Nr) != 0 ? 1 : 0;
  flags.heizkreis1Fordert = Fordert(env, Wert(ids.Heizung_Heizkreis1_Relais1_Funktion)) ? 1 : 0;
  flags.heizkreis2Vorhanden =
      (Wert(ids.Heizung_Heizkreis2_Type) & 1) != 0 && Wert(ids.Heizung_Heizkreis2_Relais1_Nr) != 0 ? 1 : 0;
  flags.heizkreis2Fordert = Fordert(env, Wert(ids.Heizung_Heizkreis2_Relais1_Funktion)) ? 1 : 0;
  const bool bild2 = flags.zirkulationVorhanden != 0 || flags.anforderung1Vorhanden != 0 ||
                     flags.anforderung2Vorhanden != 0 || flags.heizkreis1Vorhanden != 0 ||
                     flags.heizkreis2Vorhanden != 0;
  // Publishes whether the second picture has anything to show; one existing part is enough.
  Values_SetRawById(ValueId_Status_DornavelCalvantisPbInfoMenu_Bild2Vorhanden, bild2 ? 1 : 0);
  cacheGueltig = 1;
}

void Bild(int32_t x, int32_t y, const Bitmap& bitmap) {
  Gfx_DrawBitmap(static_cast<uint32_t>(x), static_cast<uint32_t>(y), &bitmap, 0);
}

// The line as text of the small font, shortened to the screen; its width.
uint32_t Zeile(uint16_t* text) {
  // The caller's buffer must hold MENU_TEXT_CAPACITY + 1 characters, as in ZeichneZeile.
  Gfx_CopyText16(text, Values_GetLine(), MENU_TEXT_CAPACITY + 1);
  return Gfx_TextWidth16(text, &kFont, MENU_SCREEN_WIDTH, 0, GFX_TEXT_SHORTEN);
}

enum Ausrichtung { LINKS, MITTE, RECHTS };

// Draws the line with its left edge, centre or right edge at x.
void ZeichneZeile(int32_t x, int32_t y, Ausrichtung a) {
  uint16_t text[MENU_TEXT_CAPACITY + 1];
  const int32_t w = static_cast<int32_t>(Zeile(text));
  // A text 12 pixels wide at x = 122 starts at 110 when right-aligned; one 13 wide centred on 22
  // starts at 16.
  const int32_t links = a == LINKS ? x : a == MITTE ? x - w / 2 : x - w;
  // A wide text near the left border can give a negative start, which would become a huge number
  // in the unsigned cast, so it begins at 0 instead.
  Gfx_DrawText16(text, &kFont, static_cast<uint32_t>(links < 0 ? 0 : links), static_cast<uint32_t>(y));
}

// Overwrites the shared line, so anything assembled there before has to be drawn first.
void Text(const char* utf8, int32_t x, int32_t y, Ausrichtung a) {
  Values_ClearLine();
  Values_AppendUtf8(utf8);
  ZeichneZeile(x, y, a);
}

void Temperatur(ValueId id, MenuInfoBildGrenzen g, int32_t x, int32_t y, Ausrichtung a) {
  Values_ClearLine();
  Menu_InfoBild_AppendTemperaturFuer(id, g);
  ZeichneZeile(x, y, a);
}

// A resting rotor is drawn in both blink phases, a running one only while the blink bit is set,
// which makes it flash.
void Rotor(int32_t x, int32_t y, bool laeuft) {
  if (!laeuft || blink != 0) Bild(x, y, Info_Rotor);
}

void ZeichneBild1() {
  if (flags.speicherAktiv != 0) {
    Bild(0, 0, Info_Store);
    Temperatur(ids.Sensor_Regler_S4_Wert, MENU_INFOBILD_SPEICHER, 22, 10, MITTE);
    Temperatur(ids.Sensor_Regler_S3_Wert, MENU_INFOBILD_SPEICHER, 22, 26, MITTE);
    Temperatur(ids.Sensor_Regler_S2_Wert, MENU_INFOBILD_SPEICHER, 22, 42, MITTE);
  }
  const int32_t system = Wert(ValueId_Solar_SystemId);
  // The collector appears for any system id above 10100, but the pump below needs one of two exact
  // ids: 10102 shows a collector without a pump.
  if (system > 10100) {
    Bild(59, 12, Info_Collector);
    Text("S1", 70, 0, LINKS);
    Temperatur(ids.Sensor_Regler_S1_Wert, MENU_INFOBILD_KOLLEKTOR, 65, 8, RECHTS);
  }
  if (system == kSystemEinKollektor || system == kSystemZweiKollektoren) {
    Bild(81, 22, Info_Pump);
    // The pump follows relay R3 in the system with two collectors and R1 in the one with a single
    // collector.
    const ValueId relais = system == kSystemZweiKollektoren ? ids.Relais_Regler_R3_Wert : ids.Relais_Regler_R1_Wert;
    Rotor(84, 25, Wert(relais) != 0);
  }
  if (system == kSystemZweiKollektoren) {
    Bild(93, 12, Info_Collector);
    Text("S6", 90, 0, LINKS);
    Temperatur(ids.Sensor_Regler_S6_Wert, MENU_INFOBILD_KOLLEKTOR, 107, 8, LINKS);
  }
  // One radiator stands for both circuits, and its temperature comes from circuit 1 even if only
  // circuit 2 exists.
  if (flags.heizkreis1Vorhanden != 0 || flags.heizkreis2Vorhanden != 0) {
    Bild(51, 40, Info_Radiator);
    Temperatur(ids.Heizung_Heizkreis1_Sensor2_Wert, MENU_INFOBILD_VORLAUF, 73, 45, LINKS);
  }
}

// A demand relay's request count with its mark; the mark blinks while the
// relay requests.
void Anforderung(ValueId anzahl, const char* marke, bool aktiv, int32_t y) {
  Values_ClearLine();
  Values_AppendNumber(Wert(anzahl), 10, 4, 0, 1);
  if (!(aktiv && blink == 0)) Values_AppendUtf8(marke);
  ZeichneZeile(5, y, LINKS);
}

// A heating circuit's radiator and pump, dx to the right of circuit 1's.
void Heizkreis(int32_t dx, const char* marke, int32_t markeX, ValueId temperatur, bool fordert) {
  // dx shifts the pictures and the temperature, but markeX is an absolute position. For circuit 2,
  // dx = 35 puts the radiator at 91 and the pump at 96.
  Bild(56 + dx, 15, Info_RadiatorSmall);
  Bild(61 + dx, 3, Info_Pump);
  Rotor(64 + dx, 6, fordert);
  Text(marke, markeX, 15, LINKS);
  Temperatur(temperatur, MENU_INFOBILD_SPEICHER, 66 + dx, 26, MITTE);
}

void ZeichneBild2() {
  const bool anforderung = flags.anforderung1Vorhanden != 0 || flags.anforderung2Vorhanden != 0;
  if (anforderung) {
    Bild(11, 25, Info_Boiler);
    // Both demands share one boiler, so either lights the flame. It shows in the same blink phase
    // as the mark of the active demand.
    if ((flags.anforderung1Aktiv != 0 || flags.anforderung2Aktiv != 0) && blink != 0) Bild(16, 29, Info_Flame);
  }
  if (flags.anforderung1Vorhanden != 0) {
    Anforderung(ids.Heizung_RelaisAnforderung1_AnzahlAnforderungen, " I ", flags.anforderung1Aktiv != 0, 12);
  }
  if (flags.anforderung2Vorhanden != 0) {
    Anforderung(ids.Heizung_RelaisAnforderung2_AnzahlAnforderungen, " II", flags.anforderung2Aktiv != 0, 0);
  }
  if (flags.heizkreis1Vorhanden != 0) {
    Heizkreis(0, "I", 48, ids.Heizung_Heizkreis1_Sensor1_Wert, flags.heizkreis1Fordert != 0);
  }
  if (flags.heizkreis2Vorhanden != 0) {
    Heizkreis(35, "II", 81, ids.Heizung_Heizkreis2_Sensor1_Wert, flags.heizkreis2Fordert != 0);
  }
  if (flags.zirkulationVorhanden != 0) {
    Bild(55, 39, Info_Circulation);
    Bild(75, 45, Info_Pump);
    Rotor(78, 48, flags.zirkulationLaeuft != 0);
  }
}

// Lower right corner: "OK" in a frame, or the warning sign while a fault is on.
void ZeichneFehler() {
  if (Wert(ValueId_Error_AktuelleFehlerMaske) == 0) {
    Gfx_DrawFrame(105, 48, 20, 14, GFX_SET);
    Text("OK", 122, 48, RECHTS);
  } else {
    Bild(108, 46, Info_Warning);
  }
}

// Uses the index among all rows, not the visible ones, so the second picture remains row 2 even if
// a row before it is hidden.
int32_t GewaehlteZeile() { return Menu_StateIndex(Menu_GetSelectedState()); }

void Zeichne() {
  LoeseIdsAuf();
  // Must come before drawing, since both pictures read the flags; after a tick or an entry they
  // are outdated.
  if (cacheGueltig == 0) BerechneFlags();
  Gfx_Clear();
  const int32_t zeile = GewaehlteZeile();
  if (zeile == kZeileBild1) ZeichneBild1();
  else if (zeile == kZeileBild2) ZeichneBild2();
  // Other rows leave the screen empty, without the fault sign.
  if (zeile == kZeileBild1 || zeile == kZeileBild2) ZeichneFehler();
  Gfx_MarkDirty();
}

}  // namespace

void Menu_InfoBild_AppendTemperatur(ValueId id, uint32_t flagsIn, int32_t low, int32_t high) {
  if ((flagsIn & VALUE_TEXT_NUMBER) == 0) return;
  const int32_t v = Values_GetById(id);
  // Values outside -8887 to 8887 are shown as "--" instead of being cut to the limits.
  if (v < -8887 || v >= 8888) {
    Values_AppendUtf8("--");
    return;
  }
  // Limits are scaled to tenths for the comparison. With 0 to 99, 235 gives 23 because the
  // division drops the fraction, 1055 gives 99 and -5 gives 0.
  const int32_t zahl = v < low * 10 ? low : v <= high * 10 ? v / 10 : high;
  Values_AppendNumber(zahl, 10, 12, 0, 0);
}

void Menu_InfoBild_AppendTemperaturFuer(ValueId id, MenuInfoBildGrenzen grenzen) {
  // The selector chooses the column of limits; the value itself is not converted here. The kind
  // must be a valid index of kGrenzen, as it is not checked.
  const int32_t f = Values_GetById(ValueId_TemperatureHysteresisSelector) != 0 ? 1 : 0;
  const Grenzen& g = kGrenzen[grenzen];
  Menu_InfoBild_AppendTemperatur(id, VALUE_TEXT_NUMBER, g.low[f], g.high[f]);
}

const MenuInfoBildFlags* Menu_InfoBild_GetFlags() { return &flags; }

uint32_t Menu_InfoBild_GetBlink() { return blink; }

// Never calls the display's common handler: the pictures stay until back.
int32_t Menu_InfoBild_Screen(uint16_t code, uint16_t param, uint32_t value) {
  switch (code) {
    case MENU_KEY_BACK:
      Menu_ResetIdleCount();
      Menu_Back();
      return 1;
    case MENU_KEY_PREV:
    case MENU_KEY_NEXT:
    case MENU_KEY_LEFT:
    case MENU_KEY_RIGHT:
    case MENU_KEY_OK:
      // Using a key restarts both counters, so a picture chosen by hand stays for a full period.
      // The key then goes on to the list handling below, which moves the selection.
      bildTicks = 0;
      leerlaufTicks = 0;
      break;
    case MENU_EVENT_ENTERED:
      Menu_ResetIdleCount();
      // Values may have changed while another menu was shown, so the first draw must not use the
      // old flags. The list handling below then selects row 1, the first picture.
      cacheGueltig = 0;
      blink = 0;
      bildTicks = 0;
      leerlaufTicks = 0;
      break;
    case MENU_EVENT_DRAW:
      Zeichne();
      Display_Invalidate();
      return 1;
    case MENU_EVENT_TICK:
      cacheGueltig = 0;
      blink ^= 1u;
      if (++bildTicks > kBildTicks) {
        bildTicks = 0;
        // Called directly instead of being posted, so the selection moves within this tick.
        // Wrapping leads from the last picture back to the first, and like a real key press this
        // also resets the engine's idle count.
        Menu_HandleListEvent(MENU_KEY_NEXT, 0, 0, 1);
      }
      // Stops at 61, so the 8-bit counter cannot wrap around while the measuring mode below holds
      // back the reset.
      if (leerlaufTicks <= kLeerlaufTicks) ++leerlaufTicks;
      // Once that mode value is 0, the idle count is reset on the 61st tick without a key, and the
      // counter starts over.
      if (leerlaufTicks > kLeerlaufTicks && Values_GetById(ValueId_MesseModus_Display) == 0) {
        Menu_ResetIdleCount();
        leerlaufTicks = 0;
      }
      break;
    default:
      break;
  }
  // Ticks also arrive here, where the row conditions are evaluated again, so a picture row can
  // appear or disappear while the menu is open.
  return Menu_HandleListEvent(code, param, value, 1);
}
