// The application's entries for the platform: the one instance of the table
// that the start-up chain, the main cycle, the interrupts and the device
// bindings walk. It alone knows every area; the platform knows none.
#include "Tvm_AppEntries.h"
#include "anzeige/Anzeige.h"
#include "bus/Bus.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Wochenprogramm.h"
#include "regelung/Anlage_WTUmwaelzpumpe.h"
#include "regelung/Presets.h"
#include "regelung/Regelung_Identitaet.h"
#include "regelung/Regelung_Impuls.h"
#include "regelung/Regelung_Produktionstest.h"
#include "regelung/Regelung_Zyklus.h"
#include "sdkarte/SDKarte.h"

const Tvm_AppEntries Tvm_App_Entries = {
    .Anzeige_Wochenschaltuhr_Initialize = Anzeige_Wochenschaltuhr_Initialize,
    .Regelung_Initialize = Regelung_Initialize,
    .Anzeige_Initialize = Anzeige_Initialize,
    .Bus_Initialize = Bus_Initialize,
    .SDKarte_Start = SDKarte_Start,
    .Regelung_StartupFlags = Regelung_StartupFlags,
    .Presets_ApplyAktuellesSystem = Presets_ApplyAktuellesSystem,
    .Regelung_InitIdentityValues = Regelung_InitIdentityValues,
    .Regelung_RunScheduler = Regelung_RunScheduler,
    .Bus_SendAll = Bus_SendAll,
    .Regelung_HatSchedulerArbeit = Regelung_HatSchedulerArbeit,
    .Bus_HasPassWork = Bus_HasPassWork,
    .Anlage_WTUmwaelzpumpe_PollSchalter = Anlage_WTUmwaelzpumpe_PollSchalter,
    .Bus_AgePackets = Bus_AgePackets,
    .Regelung_Run = Regelung_Run,
    .Bus_Tick1s = Bus_Tick1s,
    .SDKarte_Signal = SDKarte_Signal,
    .Impuls_ResetPeriod = Impuls_ResetPeriod,
    .Impuls_MeasurePeriod = Impuls_MeasurePeriod,
    .Produktionstest_Poll = Produktionstest_Poll,
    .Anzeige_Timer1sHook = Anzeige_Timer1sHook,
    .Menu_PostEvent = Menu_PostEvent,
    .Bus_OnReceiveByte = Bus_OnReceiveByte,
};
