/*
 * Works out how many entries an export may touch and forwards the value exports, arguments
 * unchanged, to the entries object that runs them.
 */
#include "Tvm_Exports.h"

// Takes the smallest of count and the lengths, with negatives as 0: count 10 with lengths 8 and -1
// goes from 10 to 8 to 0.
int Exports_Count(int count, const int* lengths, int n) {
  int result = count < 0 ? 0 : count;
  for (int i = 0; i < n; ++i)
    if (lengths[i] < result) result = lengths[i] < 0 ? 0 : lengths[i];
  return result;
}

void Exports_GetValuesById(int n, const int32_t* ids, int32_t* values) {
  Tvm_Values_Entries.Exports_GetValuesById(n, ids, values);
}

void Exports_SetValuesById(int n, const int32_t* ids, const int32_t* values) {
  Tvm_Values_Entries.Exports_SetValuesById(n, ids, values);
}

void Exports_DisplayValuesById(int n, const int32_t* ids, const int32_t* values, int editForm, ExportsTextSink sink,
                               void* context) {
  Tvm_Values_Entries.Exports_DisplayValuesById(n, ids, values, editForm, sink, context);
}

void Exports_GetApproxValuesById(int n, const int32_t* ids, const double* approx, int32_t* values, int clamp) {
  Tvm_Values_Entries.Exports_GetApproxValuesById(n, ids, approx, values, clamp);
}
