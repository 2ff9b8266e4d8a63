#pragma once
// Device bindings: each device is a host object created at start-up. The
// shared library binds them over JNI; unit tests link fakes.
#include <cstdint>

struct Fifo;

int Uart_Create(int count, const int* baudRates, Fifo** txFifos);
int Led_Create(int count, const int* params);
int Display_Create(int kind, int width, int height);
int Buttons_Create(int count, const int* ids);
int Input_Create(int count, const int* typeMasks);
int Output_Create(int count, const int* typeMasks);
int Rtc_Create();
int Storage_Create(int count, const int* sizeCodes);
int File_Create(int a, int b);

int Input_GetValueForType(int input, int type, int* value);
