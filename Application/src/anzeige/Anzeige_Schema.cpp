// The reaction to a newly chosen hydraulic scheme: the whole configuration of
// the scheme is loaded, the operator's language and code are kept, and the
// control environment is rebuilt at once.
#include "Config_Image.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "anzeige/Anzeige_Hooks.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Presets.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/Variant.h"

namespace {
// The scheme block A was last loaded with: an unknown number written to
// Schema is taken back to it.
int32_t geladenesSchema = -1;
}  // namespace

int32_t Anzeige_IsSchemaBekannt(int32_t schema) {
  if (schema <= 0) return 0;
  if (Config_HasPresetSet(schema) != 0) return 1;
  return Presets_Finde(Presets_Basis, Presets_BasisAnzahl, schema) != nullptr ||
         Presets_Finde(Presets_Qvzn, Presets_QvznAnzahl, schema) != nullptr;
}

void Anzeige_MerkeSchema() { geladenesSchema = Values_GetById(ValueId_Schema); }

int Anzeige_OnSchemaChanged(int32_t schema) {
  // A scheme the controller has no presets for changes nothing: block A is
  // not reset and Schema keeps the scheme it held.
  if (Anzeige_IsSchemaBekannt(schema) == 0) {
    Values_SetRawById(ValueId_Schema, geladenesSchema >= 0 ? geladenesSchema : 0);
    return 0;
  }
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
  geladenesSchema = schema;
  return gefunden;
}
