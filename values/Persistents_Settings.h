#pragma once
// Settings blocks A and B and the RAM block: small writes and resets that keep
// the change tracking informed, the factory reset, and the loading of value
// presets and of a hydraulic scheme from the configuration image.
#include <cstdint>

// The whole of block A changed: write requested (deferred while a slot is held).
int Persistents_SaveBlockA();
// For each flag set the whole block is sealed; its writing is left to the storage engine.
void Persistents_MarkBlocksChanged(uint32_t blockA, uint32_t blockB);
// Stores and notifies only a change; 1 when the variable changed, else 0.
int Persistents_SetByte(uint8_t* variable, uint8_t value);
int Persistents_SetWord(uint16_t* variable, uint16_t value);
// Copies block A's default bytes over a range lying wholly in block A, then notifies it.
void Persistents_RestoreDefaults(void* variable, uint32_t length, int32_t deferCommit);
// A range of A or B back to its image (and notified), of the RAM block to zero.
int Persistents_ResetRange(void* address, uint32_t length, int32_t deferCommit);
// Factory reset: the RAM block zeroed; with blockA block A from its image and
// the default presets applied; with blockB block B from its image; with clock
// the clock set and marked for the real-time clock; then the application's
// after-defaults step. Nothing is notified.
void Persistents_LoadDefaults(uint32_t blockA, uint32_t blockB, uint32_t clock);
void Persistents_FactoryReset(uint32_t blockA, uint32_t blockB, uint32_t clock);

// Applies one preset set of the configuration image under a lock slot; 1 when found.
int Config_ApplyValuePresets(int32_t setNr, uint16_t firstId, uint16_t lastId);
// Block A to its defaults, then the presets of the scheme; Schema set to the
// scheme when found, else 0; block A written. Returns found.
int Config_LoadSchema(int32_t schemeNr);

// The transfer context of a buffer transfer (Persistents_InitTransferStore,
// Persistents_GetBlock) is the storage engine's: see Persistents_Store.h.

// Hooks of the storage engine and the buffer reader.
int Persistents_FilterBufferEntry(uint32_t context, uint16_t* id, uint32_t* value);
int Persistents_OnBlockLoaded();

// The clock a factory reset sets: 2015-01-01 12:01:00.
inline constexpr uint32_t PERSISTENTS_RESET_DATUM = 441806460;
inline constexpr uint16_t PERSISTENTS_RESET_ZEIT = 721;
