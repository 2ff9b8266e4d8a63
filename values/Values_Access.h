#pragma once
// The one road to a value: raw reading and writing by storage type, the
// checked write with change handling and the post-set hook, describe into an
// info record, print into the line buffer, and the live-value getter of the
// values without a variable. Each operation works on an (id, record) pair;
// the by-id forms look the record up first.
#include <cstdint>

#include "Values_Directory.h"

// Print mode bits (ValueTextMode).
inline constexpr ValueTextMode VALUE_TEXT_APPEND = 0x01;
inline constexpr ValueTextMode VALUE_TEXT_NUMBER = 0x04;
inline constexpr ValueTextMode VALUE_TEXT_UNIT = 0x08;
inline constexpr ValueTextMode VALUE_TEXT_EDIT = 0x10;

// Follows a unit redirect one step: the target id and its record.
void Values_FollowRedirect(ValueId* id, const ValueRecord** record);

// Reads the variable by storage type; computed values (and a null record) go
// to the live-value getter. Types that hold no number read 0.
int32_t Values_GetRaw(ValueId id, const ValueRecord* record, int follow);
// Writes the variable by storage type: no limits, no callback, no hook, never
// through a redirect. Types that hold no number are left alone.
void Values_SetRaw(ValueId id, const ValueRecord* record, int32_t value);
// The checked write: stores the value as given (no clamping), runs the
// on-change callback of a value with change handling, always ends in the
// post-set hook. A redirect record is passed on as it is: the post-set hook
// turns it into writes of both unit variants.
void Values_Set(ValueId id, const ValueRecord* record, int32_t value);

// Calls the record's describe function (or the default one, which leaves the
// info as it is). Returns 0.
int32_t Values_Describe(ValueId id, const ValueRecord* record, int32_t value, ValueInfo* info, int follow);
// Clears the info except editDigit, then describes.
int32_t Values_DescribeClean(ValueId id, const ValueRecord* record, int32_t value, ValueInfo* info, int follow);
// Empties the line buffer unless mode bit 0 is set, then calls the record's
// print function (or the default one, which appends nothing).
void Values_AppendText(ValueId id, const ValueRecord* record, int32_t value, ValueTextMode mode, int follow);

// By-id forms: the record is looked up, redirects are followed where the
// record form is told to follow. Writes never follow: a write through a unit
// redirect reaches the post-set hook with the redirect record.
int32_t Values_GetById(ValueId id);
void Values_SetById(ValueId id, int32_t value);
void Values_SetRawById(ValueId id, int32_t value);
int32_t Values_DescribeById(ValueId id, int32_t value, ValueInfo* info);
int32_t Values_DescribeByIdKeep(ValueId id, int32_t value, ValueInfo* info);
void Values_AppendTextById(ValueId id, int32_t value, ValueTextMode mode);

// The kind code of a value: its describe (redirects not followed, quick
// describe); where no describe sets one, the kind the model gives the value.
uint16_t Values_GetKind(ValueId id, const ValueRecord* record);

// Default describe and print of values without their own.
void Anzeige_DescribeValueDefault(ValueId id, int32_t value, ValueInfo* info);
void Anzeige_PrintValueDefault(ValueId id, int32_t value, ValueTextMode mode);

// The live value of a value without a variable (storage type 0).
int32_t Anzeige_GetComputedValue(ValueId id, const ValueRecord* record);
