#pragma once
// The row form of a value template: kind, quantity, range, entry steps and
// text format of a value's template row in the model. The value-model generator
// turns every value's template row into one of these; two small functions
// interpret them (Values_TemplateInfo_Row, Values_TemplateText_Row).
#include <cstdint>

#include "Values_Directory.h"

// Quantity of a row (the row's `tag` in the model); selects the quantityKey.
enum ValueQuantity : uint8_t {
  VALUE_QUANTITY_NONE = 0,
  VALUE_QUANTITY_T,   // temperature
  VALUE_QUANTITY_DT,  // temperature difference
  VALUE_QUANTITY_P,   // pressure
  VALUE_QUANTITY_Q,   // flow
  VALUE_QUANTITY_E,   // irradiation
  VALUE_QUANTITY_S,   // switch input
  VALUE_QUANTITY_RH,  // relative humidity
};

// How a row prints its value.
enum ValueTextStyle : uint8_t {
  VALUE_STYLE_KIND = 0,        // the base print of the row's kind
  VALUE_STYLE_NUMBER,          // form 0; with enumNr set, that enumeration first ("special enum")
  VALUE_STYLE_HOURS_MINUTES,   // hh:mm of minutes
  VALUE_STYLE_ENUM,            // enumeration enumNr, in every mode
  VALUE_STYLE_NONE,            // nothing
  VALUE_STYLE_MASK_COLLECTOR,  // bit-mask text; -1 all collectors
  VALUE_STYLE_MASK_STORE,      // bit-mask text; -1 all stores
  VALUE_STYLE_MASK_CIRCUIT,    // bit-mask text; -1 all heating circuits
  VALUE_STYLE_BY_UNIT,         // form 0 or form 1 by the unit-selector bit unitBit
  VALUE_STYLE_HANDLER,         // printed by a handler of its own
};

// Flags of a row's info part.
enum : uint8_t {
  VALUE_ROW_RANGE = 0x01,  // min and max given
  VALUE_ROW_STEPS = 0x02,  // steps and grid given
  VALUE_ROW_WRAP = 0x04,   // editing wraps round
};

// One number form: value / divisor with the decimals, then the suffix.
struct ValueTextForm {
  int32_t divisor;
  uint8_t decimals;
  const char* suffix;  // UTF-8, or null
};

struct ValueTemplateRow {
  uint16_t kind;
  uint8_t quantity;  // ValueQuantity
  uint8_t flags;     // VALUE_ROW_*
  int32_t min;
  int32_t max;
  int32_t grid;
  const int32_t* steps;  // step per edit digit
  uint8_t stepCount;
  uint8_t textStyle;  // ValueTextStyle
  uint8_t enumNr;     // enumeration of VALUE_STYLE_ENUM, or the special enumeration of VALUE_STYLE_NUMBER
  uint8_t unitBit;    // selector bit of VALUE_STYLE_BY_UNIT
  ValueTextForm forms[2];
};

// Generated: the rows, and for every value that has one its row index (ids ascending).
extern const ValueTemplateRow Values_TemplateRows[];
extern const uint32_t Values_TemplateRowValueCount;
extern const uint16_t Values_TemplateRowIds[];
extern const uint16_t Values_TemplateRowIndex[];
