#pragma once
// Create, confirm and delete of the user-created objects of five categories:
// solar optional functions (block group 2), system optional functions (3),
// heating optional functions (5), heating circuits (6) and heat meters (7).
// A new object is created at once and flagged new in its stored slot; when
// the user leaves its menu it is either confirmed or thrown away, and an
// object still new at a restart is deleted by the start-up. Every operation
// takes a WfKey: the class in the low byte, the display number in the high
// byte. All of them run in the display task on the display's environment.
#include <cstdint>

struct Umgebung;
struct MenuItem;

// Shared operations; each returns the object number of the group, 0 for none.
int32_t Anlage_CreateFunction(Umgebung* env, int8_t gruppe, uint16_t key);
int32_t Anlage_FindFunction(Umgebung* env, int8_t gruppe, uint16_t key);
int32_t Anlage_DeleteFunction(Umgebung* env, int8_t gruppe, uint16_t key);

// The family of each category: is new (0/1); create (object, and the new
// object's menu id in *menuId, 0 when creation failed); confirm (object);
// delete; leave new (the return callback of the object's menu); the
// callback of the save question.
int32_t Solar_IsWfNew(Umgebung* env, uint16_t key);
int32_t Solar_CreateWf(Umgebung* env, uint16_t key, uint16_t* menuId);
int32_t Solar_ConfirmWf(Umgebung* env, uint16_t key);
int32_t Solar_DeleteWf(Umgebung* env, uint16_t key);
void Solar_LeaveNewWf(Umgebung* env, uint16_t key);
void Solar_OnConfirmSaveWf(const MenuItem* item, uint32_t ja);

int32_t Anlage_IsWfNew(Umgebung* env, uint16_t key);
int32_t Anlage_CreateWf(Umgebung* env, uint16_t key, uint16_t* menuId);
int32_t Anlage_ConfirmWf(Umgebung* env, uint16_t key);
int32_t Anlage_DeleteWf(Umgebung* env, uint16_t key);
void Anlage_LeaveNewWf(Umgebung* env, uint16_t key);
void Anlage_OnConfirmSaveWf(const MenuItem* item, uint32_t ja);

int32_t Heizung_IsWfNew(Umgebung* env, uint16_t key);
int32_t Heizung_CreateWf(Umgebung* env, uint16_t key, uint16_t* menuId);
int32_t Heizung_ConfirmWf(Umgebung* env, uint16_t key);
int32_t Heizung_DeleteWf(Umgebung* env, uint16_t key);
void Heizung_LeaveNewWf(Umgebung* env, uint16_t key);
void Heizung_OnConfirmSaveWf(const MenuItem* item, uint32_t ja);

int32_t Heizung_IsHeizkreisNew(Umgebung* env, uint16_t key);
int32_t Heizung_CreateHeizkreis(Umgebung* env, uint16_t key, uint16_t* menuId);
int32_t Heizung_ConfirmHeizkreis(Umgebung* env, uint16_t key);
int32_t Heizung_DeleteHeizkreis(Umgebung* env, uint16_t key);
void Heizung_LeaveNewHeizkreis(Umgebung* env, uint16_t key);
void Heizung_OnConfirmSaveHeizkreis(const MenuItem* item, uint32_t ja);

int32_t Wmz_IsNew(Umgebung* env, uint16_t key);
int32_t Wmz_Create(Umgebung* env, uint16_t key, uint16_t* menuId);
int32_t Wmz_Confirm(Umgebung* env, uint16_t key);
int32_t Wmz_Delete(Umgebung* env, uint16_t key);
void Wmz_LeaveNew(Umgebung* env, uint16_t key);
void Wmz_OnConfirmSave(const MenuItem* item, uint32_t ja);
