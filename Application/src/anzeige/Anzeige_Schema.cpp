// The reaction to a newly chosen hydraulic scheme: the whole configuration of
// the scheme is loaded, the operator's language and code are kept, and the
// control environment is rebuilt at once.
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "anzeige/Anzeige_Hooks.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Presets.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/Variant.h"

int Anzeige_OnSchemaChanged(int32_t schema) {
  const int32_t sprache = Values_GetById(ValueId_Language);
  const int32_t bedienercode = Values_GetById(ValueId_Bedienercode);

  // Held throughout, so block A is written once, whole, when the scheme is in
  // place, and the writes below reach no post-set reaction.
  Persistents_LockStore(1);
  Persistents_FactoryReset(1, 0, 0);
  const int gefunden = Config_LoadSchema(schema);
  Presets_Apply(0, schema, 0);
  Values_SetRawById(ValueId_Schema, schema);
  Values_SetRawById(ValueId_Language, sprache);
  Values_SetRawById(ValueId_Bedienercode, bedienercode);
  if (Variant_GetAccessLevel(static_cast<int16_t>(bedienercode)) == 0) Values_SetRawById(ValueId_Bedienercode, 0);

  Umgebung* env = Regelung_GetUmgebung();
  Anlage_Reconfigure(env, 1);
  Anlage_RefreshWfTypeNames(env);

  Persistents_LockStore(0);
  Persistents_SaveBlockA();
  return gefunden;
}
