// The SD-card worker's task and its pass: card presence and write protection,
// mounting, free space, day log, save and load requests, support log, update
// hand-off and eject.
#include "sdkarte/SDKarte.h"

#include "Persistents_Store.h"
#include "Tvm_Devices.h"
#include "Tvm_Kernel.h"
#include "Tvm_KernelObjects.h"
#include "Tvm_Result.h"
#include "Tvm_Stage2.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Regelung_Anzeige.h"
#include "regelung/Regelung_Identitaet.h"
#include "regelung/Regelung_Zyklus.h"

namespace {

// At least this much free space (KiB) keeps the card in use.
constexpr int32_t kMinFreeKiB = 2048;

SDKarteState state = SdState_Start;
uint8_t firstPass = 1;
uint32_t lastLogTime = 0;
// Passes seen since the control cycle's start-up delay ended (up to 2).
uint8_t passesSinceStartup = 0;

PersistentStoreDescriptor storeDescriptor;
PersistentStore store;
EventFlag event;
Task task;
alignas(8) uint8_t stack[2048];

bool Bit(ValueId id) { return Values_GetById(id) != 0; }
void SetBit(ValueId id, bool on) { Values_SetRawById(id, on ? 1 : 0); }

// No card (or no answering file store): the presence bits say so.
void MarkNoCard() {
  SetBit(ValueId_SDKarte_Status_KarteVorhanden, false);
  SetBit(ValueId_SDKarte_Status_KeineKarte, true);
  SetBit(ValueId_SDKarte_Status_KarteVoll, false);
  SetBit(ValueId_SDKarte_Status_KarteEntfernen, false);
}

// A save or load that cannot run in this pass stays pending and runs once a
// card is mounted and has room; meanwhile the progress screen shows it as
// failed, with the reason.
void MarkPendingRequests(int32_t reason) {
  if (!Bit(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte) && !Bit(ValueId_SDKarte_Anfrage_LeseEinstellwerte)) return;
  Values_SetRawById(ValueId_ModalProgress_Phase, 2);
  Values_SetRawById(ValueId_ModalProgress_Result, reason);
}

void FinishRequest(ValueId request, ValueId progress, int status) {
  SetBit(request, false);
  if (status >= 0) Values_SetRawById(progress, 100);
  Values_SetRawById(ValueId_ModalProgress_Phase, status < 0 ? 2 : 1);
  Values_SetRawById(ValueId_ModalProgress_Result, status);
}

// The logging interval in seconds; a stored value outside its limits is
// taken at the nearer limit, so the bucket division always has a divisor.
uint32_t LoggingInterval() {
  int32_t v = Values_GetById(ValueId_SDKarte_Logging_Intervall);
  if (v < 1) v = 1;
  if (v > 1200) v = 1200;
  return static_cast<uint32_t>(v);
}

// The measurements are valid once the start-up delay is over and the cycle
// after it has run (the blocks run first in that cycle, and with them the
// counters the log shows, the restart count among them). Until then no day-log
// line is written, so the first line after a start holds measured values.
// Followed on every pass, with a card or without.
void FollowStartup() {
  if (Regelung_GetAnlaufZyklen() > 0) passesSinceStartup = 0;
  else if (passesSinceStartup < 2) ++passesSinceStartup;
}
bool MeasurementsValid() { return passesSinceStartup >= 2; }

// Steps 4 to 11 of a pass with a writable card that is not ejected.
int WorkWithCard(bool& fresh, bool retry, bool wasMounted) {
  SetBit(ValueId_SDKarte_Status_KarteVorhanden, true);
  SetBit(ValueId_SDKarte_Status_KeineKarte, false);
  SetBit(ValueId_SDKarte_Status_KarteSchreibgeschuetzt, false);
  if (state == SdState_Start || state == SdState_Idle) {
    fresh = true;
    SetBit(ValueId_SDKarte_Status_KarteVoll, false);
    SetBit(ValueId_SDKarte_Status_Schreibfehler, false);
    SDKarte_ForgetCard();
  }

  int status = 0;
  if (fresh || retry) status = File_Mount();
  if (status >= 0 && fresh) SDKarte_ListSettingsFiles();
  if (status >= 0 && !Bit(ValueId_SDKarte_Status_KarteVoll)) {
    status = SDKarte_CheckFreeSpace(kMinFreeKiB);
    if (status == TVM_ERR_CARD_FULL) SetBit(ValueId_SDKarte_Status_KarteVoll, true);
  }

  if (status >= 0 && !Bit(ValueId_SDKarte_Status_KarteVoll)) {
    // Update hand-off, for a card that appeared after the start.
    if (fresh && firstPass == 0) {
      status = Bios_StartUpdate(SDKarte_TextVariable(ValueId_SDKarte_Update_FileName, nullptr), 32,
                                SDKARTE_UPDATE_MAGIC);
      if (status >= 0) {
        Anzeige_ConfirmFirmwareUpdate();
      } else if (status == TVM_ERR_NOT_AVAILABLE) {
        // No update offered: nothing wrong with the card.
        status = 0;
      }
    }

    // Day log: one line whenever the interval's time bucket changes; the
    // bucket moves on while logging is suspended too. After a start the
    // first line waits for valid measurements.
    const uint32_t interval = LoggingInterval();
    const auto now = static_cast<uint32_t>(Values_GetById(ValueId_Systemdatum));
    if (MeasurementsValid() && lastLogTime / interval != now / interval) {
      lastLogTime = now;
      if (!Bit(ValueId_SDKarte_Status_Schreibfehler)) {
        status = SDKarte_WriteDayLog();
        if (status < 0) SetBit(ValueId_SDKarte_Status_Schreibfehler, true);
      }
    }

    if (Bit(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte)) {
      Values_SetRawById(ValueId_SDKarte_Fortschritt_SchreibeEinstellwerte, 0);
      status = SDKarte_SaveSettings(SDKarte_TextVariable(ValueId_SDKarte_Settings_FileNameNext, nullptr));
      SDKarte_ListSettingsFiles();
      FinishRequest(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte, ValueId_SDKarte_Fortschritt_SchreibeEinstellwerte,
                    status);
    }
    if (Bit(ValueId_SDKarte_Anfrage_LeseEinstellwerte)) {
      Values_SetRawById(ValueId_SDKarte_Fortschritt_LeseEinstellwerte, 0);
      status = SDKarte_LoadSettings(SDKarte_TextVariable(ValueId_SDKarte_Settings_FileNameSelected, nullptr));
      SDKarte_ListSettingsFiles();
      FinishRequest(ValueId_SDKarte_Anfrage_LeseEinstellwerte, ValueId_SDKarte_Fortschritt_LeseEinstellwerte, status);
    }

    // Support log: entries a failed write left stay pending for the next pass.
    if (SDKarte_IsSupportLogPending()) status = SDKarte_WriteSupportLog();

    if (Bit(ValueId_SDKarte_Anfrage_Update)) {
      Regelung_FirmwareUpdateHook();
      SetBit(ValueId_SDKarte_Anfrage_Update, false);
    }
  } else {
    // Full, or not mounted: a save or load waits for a card with room.
    MarkPendingRequests(status < 0 ? status : TVM_ERR_CARD_FULL);
  }

  if (Bit(ValueId_SDKarte_Anfrage_KarteEntfernen)) {
    SetBit(ValueId_SDKarte_Anfrage_KarteEntfernen, false);
    File_Unmount();
    state = SdState_Ejected;
  } else if (status < 0) {
    File_Unmount();
    state = fresh ? SdState_MountRetry : wasMounted ? SdState_Remount : SdState_Idle;
  } else {
    state = SdState_Mounted;
  }
  return status;
}

void Thread() {
  for (;;) {
    Tvm_Event_Clear(&event);
    Tvm_Event_Wait(&event, TVM_NO_TIMEOUT);
    SDKarte_Work();
  }
}

}  // namespace

int SDKarte_Start() {
  state = SdState_Start;
  firstPass = 1;
  lastLogTime = 0;
  passesSinceStartup = 0;
  storeDescriptor = *Persistents_GetStoreDescriptor();
  store = PersistentStore{};
  store.descriptor = &storeDescriptor;
  const int r = Persistents_InitStore(&store);
  Tvm_Event_Init(&event);
  Tvm_Task_Create(&task, Thread, 10, stack, sizeof stack);
  return r;
}

int SDKarte_Signal() {
  Tvm_Event_Set(&event);
  return 0;
}

void SDKarte_ResetForTest() {
  state = SdState_Start;
  firstPass = 1;
  lastLogTime = 0;
  passesSinceStartup = 2;  // a controller long past its start-up
  storeDescriptor = *Persistents_GetStoreDescriptor();
  store = PersistentStore{};
  store.descriptor = &storeDescriptor;
  Persistents_InitStore(&store);
  SDKarte_ResetLogCounters();
  SDKarte_ForgetCard();
  SDKarte_ClearChangeBuffer();
  SDKarte_ForgetLastSaved();
}

SDKarteState SDKarte_GetState() { return state; }

PersistentStore* SDKarte_GetStore() {
  if (store.descriptor == nullptr) {
    // Used before the start-up step (tests, fuzzing): bound on first use.
    storeDescriptor = *Persistents_GetStoreDescriptor();
    store.descriptor = &storeDescriptor;
    Persistents_InitStore(&store);
  }
  return &store;
}

int SDKarte_Work() {
  FirmwareSignature_Update();
  FollowStartup();

  bool fresh = state == SdState_MountRetry;
  const bool wasMounted = state == SdState_Mounted || state == SdState_Remount;
  const bool retry = state == SdState_MountRetry || state == SdState_Remount;

  int cardState = 0;
  int status = File_GetState(&cardState);
  if (status < 0) {
    MarkNoCard();
    if (wasMounted) {
      File_Unmount();
      state = SdState_Remount;
    } else {
      state = fresh ? SdState_MountRetry : SdState_Idle;
    }
  } else if ((cardState & FILE_STATE_PRESENT) == 0) {
    MarkNoCard();
    if (wasMounted) File_Unmount();
    state = SdState_Idle;
  } else if ((cardState & FILE_STATE_WRITE_PROTECTED) != 0) {
    SetBit(ValueId_SDKarte_Status_KarteVorhanden, false);
    SetBit(ValueId_SDKarte_Status_KeineKarte, false);
    SetBit(ValueId_SDKarte_Status_KarteSchreibgeschuetzt, true);
    SetBit(ValueId_SDKarte_Status_KarteVoll, false);
    SetBit(ValueId_SDKarte_Status_KarteEntfernen, true);
    if (wasMounted) File_Unmount();
    state = SdState_Idle;
  } else if (state == SdState_Ejected) {
    SetBit(ValueId_SDKarte_Status_KarteVorhanden, false);
    SetBit(ValueId_SDKarte_Status_KeineKarte, false);
    SetBit(ValueId_SDKarte_Status_KarteSchreibgeschuetzt, false);
    SetBit(ValueId_SDKarte_Status_KarteVoll, false);
    SetBit(ValueId_SDKarte_Status_KarteEntfernen, true);
  } else {
    status = WorkWithCard(fresh, retry, wasMounted);
  }

  if (!Bit(ValueId_SDKarte_Status_KarteVorhanden)) {
    Values_SetRawById(ValueId_SDKarte_Status_Restzeit, -1);
    SDKarte_ResetLogCounters();
    MarkPendingRequests(TVM_ERR_FATAL);
  }
  if (!fresh) firstPass = 0;
  return status;
}
