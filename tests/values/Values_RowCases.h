#pragma once
// The generated test table of the value templates (tools/rowcases_gen.py):
// what describing and printing every value of the model must give.
#include <cstdint>

struct ValueInfoCase {
  uint16_t id;
  const char* name;
  uint16_t kind;
  uint8_t checkQuantity;
  uint32_t quantityKey;
  uint8_t checkRange;
  int32_t min;
  int32_t max;
  uint8_t checkSteps;
  int32_t steps[10];  // step at edit digits 0..9
  int32_t grid;
  uint32_t wrap;
};

struct ValueTextCase {
  uint16_t id;
  const char* name;
  uint8_t selectorBit;    // unit-selector bit the text depends on (0: none)
  uint8_t selectorValue;  // that bit's state for this case
  int32_t value;
  uint8_t mode;
  const char* text;  // UTF-8
};

extern const ValueInfoCase Values_InfoCases[];
extern const int Values_InfoCaseCount;
extern const ValueTextCase Values_TextCases[];
extern const int Values_TextCaseCount;
