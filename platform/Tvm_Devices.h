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
// The real-time clock: seconds since 2001-01-01 00:00 in universal time. A
// reading carries a quality; it is a valid time only above 3, and a failed
// read reports quality 0. Both return 0, or a negative code when the clock is
// not bound (-1023) or the host failed (-1024).
int Rtc_GetTime(int* time, int* quality);
int Rtc_SetTime(int time);
int Storage_Create(int count, const int* sizeCodes);
int File_Create(int a, int b);

int Input_GetValueForType(int input, int type, int* value);
