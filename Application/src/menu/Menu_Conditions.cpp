// The evaluator of menu-row conditions over the generated catalogue: one case
// per single condition (a layout step, a test of values or a predicate call),
// part lists for the combined conditions.
#include "menu/Menu_Conditions.h"

#include <cstring>

#include "Menu_Tables.h"
#include "menu/Menu_Predicates.h"
#include "regelung/Variant.h"
#include "Values_Access.h"

namespace {

// Yes/no values show as a check box, progress values as a bar.
constexpr uint16_t KIND_YES_NO = 37;
constexpr uint16_t KIND_PROGRESS = 140;
constexpr uint8_t ACCESS_LEVEL_ALL = 4;

// Both ends belong to the catalogue. This check has to come before any table access with id -
// MENU_CONDITION_BASE, which would otherwise index outside the table.
bool IsNamedCondition(uint16_t id) { return id >= MENU_CONDITION_BASE && id <= MENU_CONDITION_LAST; }

// The value as its variable holds it, signed at the variable's width.
int32_t ReadSigned(ValueId id, const ValueRecord* record) {
  // A U8 holding 0xFF becomes -1 and a U16 holding 0xFFFE becomes -2. Without a record the width
  // is unknown, so the raw value is returned unchanged.
  int32_t raw = Values_GetRaw(id, record, 0);
  if (record == nullptr) {
    return raw;
  }
  switch (record->type) {
    case VALUE_TYPE_U8:
      return static_cast<int8_t>(raw);
    case VALUE_TYPE_U16:
      return static_cast<int16_t>(raw);
    default:
      return raw;
  }
}

// Equality tests use the raw value as Values_GetRaw returns it, while the ordered tests use the
// sign-extended one. A constant for an EQ test on a narrow variable must therefore be written in
// the raw form. An unknown comparison fails.
bool Compare(const MenuValueTest& t) {
  const ValueRecord* record = Values_FindRecordById(t.id);
  switch (t.compare) {
    case MENU_CMP_EQ:
      return Values_GetRaw(t.id, record, 0) == t.constant;
    case MENU_CMP_NE:
      return Values_GetRaw(t.id, record, 0) != t.constant;
    case MENU_CMP_GT:
      return ReadSigned(t.id, record) > t.constant;
    case MENU_CMP_GE:
      return ReadSigned(t.id, record) >= t.constant;
    case MENU_CMP_LT:
      return ReadSigned(t.id, record) < t.constant;
    case MENU_CMP_BIT:
      // The constant is a bit number, not a mask: 3 tests the bit worth 8.
      return ((static_cast<uint32_t>(Values_GetRaw(t.id, record, 0)) >> t.constant) & 1u) != 0;
    case MENU_CMP_NOTEMPTY: {
      // Only a text record with non-zero low twelve type bits and a variable behind it is read.
      // The text counts as filled when its first byte is not 0.
      if (record == nullptr || (record->type & 0xF000) != VALUE_TYPE_TEXT || (record->type & 0x0FFF) == 0 ||
          record->storage.variable == nullptr) {
        return false;
      }
      return *static_cast<const char*>(record->storage.variable) != 0;
    }
    case MENU_CMP_MODGT:
      // The zero check must stay in front, since it keeps the remainder from dividing by 0. With
      // modulus 100 and constant 20, the value 10023 leaves 23 and passes, while 10015 leaves 15
      // and fails.
      return t.modulus != 0 && ReadSigned(t.id, record) % t.modulus > t.constant;
    default:
      return false;
  }
}

// Alternatives of "and"-joined comparisons; the test holds when one alternative does.
bool TestValues(const MenuCondition& c) {
  // Starts true, so a condition without tests holds. For the tests A, B with orNext, C, the result
  // is (A and B) or C: if A fails, B is not read, orNext starts a new alternative, and C decides.
  bool alternative = true;
  for (uint16_t i = 0; i < c.count; ++i) {
    const MenuValueTest& t = Menu_ValueTests[c.index + i];
    if (alternative && !Compare(t)) {
      alternative = false;
    }
    if (t.orNext) {
      if (alternative) {
        return true;
      }
      alternative = true;
    }
  }
  return alternative;
}

// Calls the function that fits the predicate's kind and turns its answer into yes or no. The zero
// flag inverts the meaning, so that an answer of 0 holds. An unknown kind leaves the answer at 0.
bool AskPredicate(const MenuItem* item, const MenuPredicate& p) {
  int32_t answer = 0;
  switch (p.kind) {
    case MENU_PRED_INPUT:
      answer = Anzeige_IsInputAvailable(static_cast<int8_t>(p.arg1), p.arg2, 0);
      break;
    case MENU_PRED_ITEM:
      answer = p.itemFn(item);
      break;
    case MENU_PRED_ITEM_GROUP:
      answer = p.groupFn(item, static_cast<int8_t>(p.arg1));
      break;
    case MENU_PRED_VOID:
      answer = p.voidFn();
      // An arg1 of 0 or more asks for exactly that answer, and the zero flag is then not
      // consulted. A negative arg1 falls through to the usual test.
      if (p.arg1 >= 0) {
        return answer == p.arg1;
      }
      break;
    case MENU_PRED_NUMBER:
    case MENU_PRED_VALUE_ID:
    case MENU_PRED_FLOW_SENSOR:
      answer = p.numberFn(p.arg1);
      break;
    case MENU_PRED_VARIANT_FLAG:
      answer = Menu_GetVariantFlag(static_cast<uint32_t>(p.arg1));
      break;
    default:
      break;
  }
  return p.zero ? answer == 0 : answer != 0;
}

// Indents the row and hides it under a hidden or switched-off parent, and
// under the title row.
void Attach(const MenuItem* item, MenuItemState* state, uint32_t level, uint32_t checkValue,
            int32_t checkSecondValue) {
  state->level = level;
  // The last two arguments select which of the parent's checks apply: the indented conditions pass
  // 1 and 0, the collapsed one 0 and 1. A result of 0 hides the row, but any other result does not
  // show a row that an earlier part hid.
  if (Menu_AttachToParent(item, state, -1, checkValue, checkSecondValue) == 0) {
    state->visible = 0;
  }
}

// Walks a part list from its start until its closing 0 (or a part that answers).
void WalkParts(uint16_t id, const MenuItem* item, MenuItemState* state) {
  if (!IsNamedCondition(id)) {
    return;
  }
  // All lists lie in one pool, each beginning at its start index and closed by 0; the pool size
  // bounds the walk. A part may itself be a combined id and is then expanded by recursion, so a
  // list must not contain its own id, directly or through another list.
  for (uint32_t i = Menu_ConditionStarts[id - MENU_CONDITION_BASE]; i < MENU_PART_POOL_SIZE; ++i) {
    uint16_t part = Menu_ConditionParts[i];
    if (part == 0 || Menu_EvaluateConditionPart(item, part, state) != 0) {
      return;
    }
  }
}

void ApplyFormatOfValue(const MenuItem* item, MenuItemState* state) {
  if (item == nullptr || item->value == 0) {
    return;
  }
  ValueInfo info{};
  Values_DescribeById(item->value, 0, &info);
  // Runs after the condition, so the kind of the value wins: a yes/no value in a collapsible row
  // ends up with the check box format. Other kinds leave the format alone.
  if (info.kind == KIND_YES_NO) {
    state->format = MENU_FORMAT_CHECKBOX;
  } else if (info.kind == KIND_PROGRESS) {
    state->format = MENU_FORMAT_PROGRESS;
  }
}

}  // namespace

int32_t Menu_IsUserLevelAtLeast(const MenuItem*, int32_t level) { return level <= Anzeige_GetAccessLevel() ? 1 : 0; }

void Menu_EvaluateChevronIfMenuJump(const MenuItem* item, MenuItemState* state) {
  if (item->action == nullptr) {
    return;
  }
  if (item->action != Menu_ActionCommand_ExtraRefMenuJump) {
    state->kind = MENU_KIND_CHEVRON;
    return;
  }
  // The extra reference leads somewhere only when it names a menu of the table.
  if (item->secondValue != 0) {
    // Only the low 16 bits of the stored value count as the menu number. The range is checked
    // before the record is looked up.
    uint32_t target = static_cast<uint32_t>(Values_GetById(item->secondValue)) & 0xFFFFu;
    if (target < MENU_COUNT && Menu_FindRecord(target) != nullptr) {
      state->kind = MENU_KIND_CHEVRON;
    }
  }
}

void Menu_EvaluateKolTnot(const MenuCondition& option, MenuItemState* state) {
  if (Anzeige_GetAccessLevel() > 2) {
    state->level = 1;
  }
  // The option decides both ways: the row shows again where an earlier part hid it.
  state->visible = TestValues(option) ? 1 : 0;
}

// Most hiding cases only clear visible, so several parts of a list act like an "and". The KolTnot
// case sets it both ways, which makes its place in a list matter. Combined and unknown ids return
// 0, which tells the caller to try the part list.
int32_t Menu_EvaluateItemCondition(const MenuItem* item, uint16_t conditionId, MenuItemState* state) {
  if (!IsNamedCondition(conditionId)) {
    return 0;
  }
  const MenuCondition& c = Menu_Conditions[conditionId - MENU_CONDITION_BASE];
  switch (c.kind) {
    case MENU_COND_COMBINED:
      return 0;
    case MENU_COND_NOP:
      break;
    case MENU_COND_NEVER:
      state->visible = 0;
      break;
    case MENU_COND_CHEVRON:
      state->kind = MENU_KIND_CHEVRON;
      break;
    case MENU_COND_SUBHEADER:
      state->kind = MENU_KIND_SUBHEADER;
      break;
    case MENU_COND_CHEVRON_IF_JUMP:
      Menu_EvaluateChevronIfMenuJump(item, state);
      break;
    case MENU_COND_LEVEL1:
      state->level = 1;
      break;
    case MENU_COND_INDENTED1:
      Attach(item, state, 1, 1, 0);
      break;
    case MENU_COND_INDENTED2:
      Attach(item, state, 2, 1, 0);
      break;
    case MENU_COND_COLLAPSIBLE0:
      state->format = MENU_FORMAT_COLLAPSIBLE;
      state->level = 0;
      break;
    case MENU_COND_COLLAPSED1:
      Attach(item, state, 1, 0, 1);
      break;
    case MENU_COND_PROGRESSBAR:
      state->format = MENU_FORMAT_PROGRESS;
      break;
    case MENU_COND_EDIT_STATUS_SELECTABLE:
      Menu_MarkStatusMenuVerknuepfung(state);
      break;
    case MENU_COND_KOL_TNOT:
      Menu_EvaluateKolTnot(c, state);
      break;
    case MENU_COND_USERLEVEL:
      if (!Menu_IsUserLevelAtLeast(item, c.arg)) {
        state->visible = 0;
      }
      break;
    case MENU_COND_VALUE:
      if (!TestValues(c)) {
        state->visible = 0;
      }
      break;
    case MENU_COND_VALUE_CHECKBOX:
      if (!TestValues(c)) {
        state->visible = 0;
      }
      // The format is set whether or not the test hid the row, so it is right if access level 4
      // shows the row again.
      state->format = MENU_FORMAT_CHECKBOX;
      break;
    case MENU_COND_PREDICATE:
      if (!AskPredicate(item, Menu_Predicates[c.index])) {
        state->visible = 0;
      }
      break;
    default:
      return 0;
  }
  return 1;
}

void Menu_EvaluateCombinedParts(uint16_t id, const MenuItem* item, MenuItemState* state) {
  WalkParts(id, item, state);
}

int32_t Menu_ApplyCondition(const MenuItem* item, uint16_t id, MenuItemState* state) {
  // Ids below the catalogue stop here, and ids above its end are turned away by WalkParts. The
  // format rule runs in either case.
  if (Menu_EvaluateItemCondition(item, id, state) == 0 && id >= MENU_CONDITION_BASE) {
    Menu_EvaluateCombinedParts(id, item, state);
  }
  ApplyFormatOfValue(item, state);
  return 0;
}

int32_t Menu_EvaluateConditionPart(const MenuItem* item, uint16_t id, MenuItemState* state) {
  Menu_ApplyCondition(item, id, state);
  // The override comes after each part, so at level 4 no hiding part has a lasting effect. Level,
  // kind and format set by the parts remain.
  if (Anzeige_GetAccessLevel() == ACCESS_LEVEL_ALL) {
    state->visible = 1;
  }
  return 0;
}

void Menu_EvaluateConditionList(const MenuItem* item, MenuItemState* state) {
  uint16_t id = item->condition;
  // A combined id has its parts walked here and again through Menu_EvaluateConditionPart. Parts
  // must therefore assign their state and not add to it, so that a second pass ends in the same
  // result.
  WalkParts(id, item, state);
  Menu_EvaluateConditionPart(item, id, state);
}

void Menu_EvaluateConditionGroup(uint16_t id, const MenuItem* item, MenuItemState* state) {
  WalkParts(id, item, state);
}

// A single condition that hides the row keeps it hidden even at access level 4. The parts of a
// combined id still pass through Menu_EvaluateConditionPart, where level 4 shows the row.
int32_t Menu_EvaluateConditionWithFormat(const MenuItem* item, uint16_t id, MenuItemState* state) {
  if (Menu_EvaluateItemCondition(item, id, state) == 0 && IsNamedCondition(id)) {
    Menu_EvaluateConditionGroup(id, item, state);
  }
  ApplyFormatOfValue(item, state);
  return 0;
}

const char* Menu_GetConditionName(uint16_t id) {
  return IsNamedCondition(id) ? Menu_ConditionNames[id - MENU_CONDITION_BASE] : nullptr;
}

// Compares exact spelling, case included, and returns the first match. 0 can stand for "none"
// because it also closes the part lists and so cannot be a listed condition.
uint16_t Menu_FindConditionId(const char* name) {
  if (name == nullptr) {
    return 0;
  }
  for (uint16_t i = 0; i < MENU_CONDITION_COUNT; ++i) {
    if (std::strcmp(Menu_ConditionNames[i], name) == 0) {
      return static_cast<uint16_t>(MENU_CONDITION_BASE + i);
    }
  }
  return 0;
}

// The flag bytes of the variant descriptor that menu rows ask: 4 the ZN
// hardware, 5 the main product's hardware, 15 the variant with the
// heat-exchanger circulation pump, 18 the heating-circuit controller category.
uint8_t Menu_GetVariantFlag(uint32_t byte) {
  // The number selects a case and is not an offset into the descriptor, so a new flag needs its
  // own case here. Without a descriptor, or for a number not listed, the flag reads 0.
  const VariantDescriptor* d = Variant_GetDescriptor();
  if (d == nullptr) return 0;
  switch (byte) {
    case 4:
      return d->zn;
    case 5:
      return d->kqPlus;
    case 15:
      return d->calvantisPb;
    case 18:
      return d->menuFlagB;
    default:
      return 0;
  }
}
