#pragma once
// The evaluator of menu-row conditions: decides whether a row is shown and
// how it is laid out. It never draws and never changes a value.
#include <cstdint>

#include "menu/Menu_Model.h"

// Entry point for a row whose condition id is not 0 (its state initialised):
// the parts of a combined condition in order, then the id itself.
void Menu_EvaluateConditionList(const MenuItem* item, MenuItemState* state);
// The case of one id: 1 when the id is a single condition, 0 otherwise.
int32_t Menu_EvaluateItemCondition(const MenuItem* item, uint16_t conditionId, MenuItemState* state);
// One id: its case, its parts when it has no case, the format rule, then the
// access-level rule (level 4 shows every row). Returns 0.
int32_t Menu_EvaluateConditionPart(const MenuItem* item, uint16_t id, MenuItemState* state);
// One id with the format rule, without the access-level rule. Returns 0.
int32_t Menu_ApplyCondition(const MenuItem* item, uint16_t id, MenuItemState* state);
// The parts of a combined id through Menu_EvaluateConditionPart; other ids do nothing.
void Menu_EvaluateCombinedParts(uint16_t id, const MenuItem* item, MenuItemState* state);
// The condition groups as the screens call them: the parts of a combined id
// in order until one answers non-zero; other ids do nothing.
void Menu_EvaluateConditionGroup(uint16_t id, const MenuItem* item, MenuItemState* state);
// One condition through the evaluator, a combined id expanded, then the
// row format of the item's value. Returns 0.
int32_t Menu_EvaluateConditionWithFormat(const MenuItem* item, uint16_t id, MenuItemState* state);

// Helpers of the layout conditions.
int32_t Menu_IsUserLevelAtLeast(const MenuItem* item, int32_t level);
void Menu_EvaluateChevronIfMenuJump(const MenuItem* item, MenuItemState* state);
// A collector's emergency temperature row: indented above access level 2,
// shown while its own collector's emergency option (the condition's test) is on.
void Menu_EvaluateKolTnot(const MenuCondition& option, MenuItemState* state);

// Name of a condition id (diagnostics), null outside the catalogue.
const char* Menu_GetConditionName(uint16_t id);
// Id of a condition name, 0 when there is none.
uint16_t Menu_FindConditionId(const char* name);

// What the evaluator needs of the menu engine: attaching an indented row to
// the nearest earlier row of lower level (-1 when there is none).
int32_t Menu_AttachToParent(const MenuItem* item, MenuItemState* state, int32_t level, uint32_t checkValue,
                            int32_t checkSecondValue);
