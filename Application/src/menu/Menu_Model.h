#pragma once
// The records of the menu model: menus, their rows, the state the engine
// keeps per row, and the condition catalogue that decides how a row is shown.
// The tables themselves are generated from model/menus/ (Menu_Tables.h).
#include <cstdint>

#include "Values_Directory.h"

struct MenuItem;

// Action handler: runs when OK is pressed on an enabled row; gets the row's item.
using MenuAction = void (*)(const MenuItem* item);
// Screen handler of a menu: one event (code, parameter, value); non-zero = taken.
using ScreenHandler = int32_t (*)(uint16_t code, uint16_t param, uint32_t value);

inline constexpr int MENU_LANGUAGE_COUNT = 7;

// A row text in the seven display languages (UTF-8).
struct MenuText {
  const char* text[MENU_LANGUAGE_COUNT];
};

// One row of a menu; row 0 is the title.
struct MenuItem {
  const MenuText* text;
  uint16_t condition;    // 0 none, 1..0x7FFF a value id, 0x8000 + n a named condition
  uint16_t parameter;    // value whose text follows the row text (0 none)
  uint16_t value;        // value the row shows or edits (0 none)
  uint16_t secondValue;  // switch, menu id or further value (0 none)
  MenuAction action;     // null: no action
};

struct MenuRecord {
  const MenuItem* items;  // null for an id without a menu
  uint32_t count;
  ScreenHandler handler;  // may be null
};

// Layout of a row as the conditions leave it.
enum : uint32_t {
  MENU_KIND_NORMAL = 0,
  MENU_KIND_SUBHEADER = 2,
  MENU_KIND_CHEVRON = 3,
};
enum : uint32_t {
  MENU_FORMAT_PLAIN = 0,
  MENU_FORMAT_CHECKBOX = 0x8000,
  MENU_FORMAT_COLLAPSIBLE = 0x8001,
  MENU_FORMAT_RADIO_OFF = 0x8002,
  MENU_FORMAT_RADIO_ON = 0x8003,
  MENU_FORMAT_PROGRESS = 0x8004,
  MENU_FORMAT_BUSY = 0x8005,
};

// The state of one row of the current menu, rebuilt whenever the rows are.
struct MenuItemState {
  const MenuItem* item;
  uint32_t kind;
  uint32_t format;
  uint32_t level;    // indentation 0..2
  uint32_t visible;  // 0 or 1
  uint32_t enabled;  // 0 or 1
};

// ---------------------------------------------------------------- conditions
inline constexpr uint16_t MENU_CONDITION_BASE = 0x8000;

// What the case of a single condition does; a combined condition has no case
// of its own and is walked through its part list.
enum MenuConditionKind : uint8_t {
  MENU_COND_COMBINED,
  MENU_COND_NOP,
  MENU_COND_NEVER,
  MENU_COND_CHEVRON,
  MENU_COND_SUBHEADER,
  MENU_COND_CHEVRON_IF_JUMP,
  MENU_COND_LEVEL1,
  MENU_COND_INDENTED1,
  MENU_COND_INDENTED2,
  MENU_COND_COLLAPSIBLE0,
  MENU_COND_COLLAPSED1,
  MENU_COND_PROGRESSBAR,
  MENU_COND_EDIT_STATUS_SELECTABLE,
  MENU_COND_KOL_TNOT,        // a test of values that sets the row visible or hidden (index, count)
  MENU_COND_USERLEVEL,       // arg: the access level needed
  MENU_COND_VALUE,           // tests of values (index, count into Menu_ValueTests)
  MENU_COND_VALUE_CHECKBOX,  // as VALUE, and the row is always a check box
  MENU_COND_PREDICATE,       // a predicate call (index into Menu_Predicates)
};

struct MenuCondition {
  uint8_t kind;
  uint8_t arg;
  uint16_t index;
  uint16_t count;
};

enum MenuCompare : uint8_t {
  MENU_CMP_EQ,
  MENU_CMP_NE,
  MENU_CMP_GT,        // signed at the variable's width
  MENU_CMP_GE,
  MENU_CMP_LT,
  MENU_CMP_BIT,       // bit `constant` of the value is set
  MENU_CMP_NOTEMPTY,  // a text whose first character is not 0
  MENU_CMP_MODGT,     // value % modulus > constant (remainder with the sign of the value)
};

// One comparison; comparisons are joined by "and" until one has orNext set,
// which closes an alternative: the test holds when one alternative holds.
struct MenuValueTest {
  ValueId id;
  uint8_t compare;
  uint8_t orNext;
  int32_t constant;
  int32_t modulus;
};

enum MenuPredicateKind : uint8_t {
  MENU_PRED_INPUT,         // Anzeige_IsInputAvailable(arg1, arg2, 0)
  MENU_PRED_ITEM,          // itemFn(item)
  MENU_PRED_ITEM_GROUP,    // groupFn(item, arg1)
  MENU_PRED_VOID,          // voidFn(); with arg1 >= 0 the answer must equal arg1
  MENU_PRED_NUMBER,        // numberFn(arg1)
  MENU_PRED_VALUE_ID,      // numberFn(value id arg1)
  MENU_PRED_FLOW_SENSOR,   // numberFn(id of the function's flow-sensor number value)
  MENU_PRED_VARIANT_FLAG,  // flag byte arg1 of the variant descriptor
};

using MenuItemPredicate = int32_t (*)(const MenuItem* item);
using MenuGroupPredicate = int32_t (*)(const MenuItem* item, int8_t group);
using MenuVoidPredicate = int32_t (*)();
using MenuNumberPredicate = int32_t (*)(int32_t number);

struct MenuPredicate {
  uint8_t kind;
  uint8_t zero;  // 1: the row stays visible when the answer is 0
  int32_t arg1;
  int32_t arg2;
  MenuItemPredicate itemFn;
  MenuGroupPredicate groupFn;
  MenuVoidPredicate voidFn;
  MenuNumberPredicate numberFn;
};
