/*
 * Drives the device layer against a fake host: display, LED, inputs and outputs, storage areas,
 * serial transmit FIFOs, boot stage and file store. The tests call the device functions, then look
 * at the traces left in the fake's records or at the negative codes that mark a refused call. The
 * fixture resets the fake before each test. LED, display, input, output, storage read and serial
 * flush calls answer -1023 until their device exists, so creation, singly or through
 * App_PlatformStart, has to come first.
 */
#include "Tvm_Devices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bus/Bus.h"
#include "Tvm_App.h"
#include "Tvm_DeviceState.h"
#include "Tvm_KernelObjects.h"
#include "Tvm_Stage2.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"

namespace {

class Devices : public ::testing::Test {
 protected:
  void SetUp() override { fake::Reset(); }
};

TEST_F(Devices, FramebufferSizeFollowsTheDisplayKind) {
  struct Case {
    int kind, width, height, size;
  };
  // Kinds 1, 2 and 7 take their byte count from the geometry. Kind 1 fits four bits a pixel: 128 x
  // 64 / 2 is 4096. Kind 2 fits one bit, rounded down: 17 x 3 is 51 bits and gives 6 bytes.
  const Case cases[] = {{1, 128, 64, 4096}, {3, 0, 0, 16}, {5, 0, 0, 40},  {7, 100, 1, 100},
                        {8, 9, 9, 16},      {4, 0, 0, 32}, {2, 17, 3, 6}, {2, 128, 64, 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(Display_SelectFrameBuffer(c.kind, c.width, c.height), c.size);
    EXPECT_EQ(Display_GetFrameBufferSize(), c.size);
  }
  // The geometry read here is that of the last case, 128 x 64 of kind 2, so the order of the table
  // matters.
  const DisplayGeometry* g = Display_GetGeometry();
  EXPECT_EQ(g->size, 1024);
  EXPECT_EQ(g->width, 128);
  EXPECT_EQ(g->height, 64);
  EXPECT_EQ(g->frameBuffer, Display_GetFrameBuffer());
  // A geometry no static buffer holds is refused and changes nothing.
  EXPECT_EQ(Display_SelectFrameBuffer(2, 1024, 1024), -1018);
  // A negative width needs its own refusal, since its negative product would pass a plain upper
  // limit.
  EXPECT_EQ(Display_SelectFrameBuffer(2, -128, 64), -1018);
  EXPECT_EQ(Display_SelectFrameBuffer(7, 100000, 1), -1018);
  EXPECT_EQ(Display_GetFrameBufferSize(), 1024);
  // The geometry is checked before the host is asked, so the fake records no creation.
  EXPECT_EQ(Display_Create(2, 4096, 4096), -1018);
  EXPECT_TRUE(fake::Host().creations.empty());
}

TEST_F(Devices, OperationsBeforeCreationAnswerAsUnbound) {
  // The 77 shows that the refused input, storage and file calls write nothing through the pointer.
  int value = 77;
  EXPECT_EQ(Led_SetLedState(0, 0x0202), -1023);
  EXPECT_EQ(Display_Invalidate(), -1023);
  EXPECT_EQ(Display_SetBacklightDuty(100), -1023);
  // Buttons answer 0 instead of an error code, so the result does not tell an unbound button from
  // one whose state is 0.
  EXPECT_EQ(Buttons_GetButtonState(0), 0);
  EXPECT_EQ(Input_GetValueForType(0, 32, &value), -1023);
  EXPECT_EQ(Output_SetValueForType(0, 256, 1), -1023);
  EXPECT_EQ(Storage_ReadStorage(0, 0, &value, 4), -1023);
  EXPECT_EQ(File_GetState(&value), -1023);
  EXPECT_EQ(value, 77);
  // Without a created host device no size table exists.
  StorageAreaInfo info{};
  EXPECT_EQ(Storage_GetAreaInfo(0, &info, sizeof info, nullptr), -1023);
}

TEST_F(Devices, LedDisplayAndOutputsReachTheHostUnchanged) {
  ASSERT_EQ(App_PlatformStart(true), 0);
  EXPECT_EQ(Led_SetLedState(0, 0xF000), 0);
  EXPECT_EQ(fake::Devices().ledStates, (std::vector<std::pair<int, int>>{{0, 0xF000}}));
  EXPECT_EQ(Display_SetBacklightDuty(0), 0);
  EXPECT_EQ(fake::Devices().backlightDuties, (std::vector<int>{0}));
  EXPECT_EQ(Output_SetValueForType(6, 4, 55), 0);
  // The short form fills in a zero: (0, 100) reaches the host as "0,0,100".
  EXPECT_EQ(Output_SetValue(0, 100), 0);
  EXPECT_EQ(fake::Devices().outputs, (std::vector<std::string>{"6,4,55", "0,0,100"}));
  int value = 5;
  EXPECT_EQ(Input_GetHardwareValue(12, 0, &value), -1021);
  EXPECT_EQ(value, 5);
  uint8_t* fb = Display_GetFrameBuffer();
  std::memset(fb, 0, 1024);
  fb[1023] = 0x80;  // pixel (127, 63)
  EXPECT_EQ(Display_Invalidate(), 0);
  // The size is asserted first because indexing a shorter vector would be undefined behaviour.
  ASSERT_EQ(fake::Devices().shownFrame.size(), 1024u);
  EXPECT_EQ(fake::Devices().shownFrame[1023], 0x80);
}

TEST_F(Devices, StorageAreasAreSizedFromTheirCodes) {
  struct Case {
    std::vector<int> codes;
    std::vector<int> sizes;
  };
  // A positive code is a size in bytes, -1024 takes a quarter of what is left of 2097152 bytes,
  // and -1025 takes all the rest. Three quarters in a row therefore shrink: 524288, then 1572864 /
  // 4 = 393216, then 1179648 / 4 = 294912.
  const Case cases[] = {
      {{-1024, -1025}, {524288, 1572864}},
      {{-1024}, {524288}},
      {{1000, -1025}, {1000, 2096152}},
      {{-1024, -1024, -1024}, {524288, 393216, 294912}},
      {{3000000, -1025, -5}, {3000000, 0, 0}},  // never a negative size
  };
  for (const Case& c : cases) {
    std::vector<int> sizes(c.codes.size());
    Storage_ComputeSizes(static_cast<int>(c.codes.size()), c.codes.data(), sizes.data());
    EXPECT_EQ(sizes, c.sizes);
  }

  const int codes[2] = {-1024, -1025};
  EXPECT_EQ(Storage_Create(2, codes), 0);
  StorageAreaInfo info{};
  int infoSize = 0;
  EXPECT_EQ(Storage_GetAreaInfo(1, &info, sizeof info, &infoSize), 0);
  // Area 1 also starts at 0, so offsets count from the start of the area and not of the whole
  // store.
  EXPECT_EQ(info.start, 0u);
  EXPECT_EQ(info.eraseUnit, 256u);
  EXPECT_EQ(info.size, 1572864u);
  EXPECT_EQ(info.flags, 0u);
  EXPECT_EQ(infoSize, 16);
  EXPECT_EQ(Storage_GetAreaInfo(2, &info, sizeof info, &infoSize), -1023);

  // Offset 524272 plus 16 ends exactly at the end of area 0 and passes; one byte more fails.
  EXPECT_EQ(Storage_CheckRange(0, 524288 - 16, 16), 0);
  EXPECT_EQ(Storage_CheckRange(0, 524288 - 16, 17), -1020);
  // Added as 32-bit integers these two would wrap to -2 and look in range, so this case guards
  // against an overflowing sum.
  EXPECT_EQ(Storage_CheckRange(0, 0x7FFFFFFF, 0x7FFFFFFF), -1020);
  EXPECT_EQ(Storage_CheckRange(0, -1, 4), -1018);
  EXPECT_EQ(Storage_CheckRange(0, 0, -4), -1018);
  EXPECT_EQ(Storage_CheckRange(-1, 0, 4), -1023);

  uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(Storage_WriteStorage(1, 10, bytes, 4), 0);
  uint8_t back[6] = {};
  // Reading one byte more on either side shows that the write did not spill and that unwritten
  // storage reads as 0xFF.
  EXPECT_EQ(Storage_ReadStorage(1, 9, back, 6), 0);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 6), (std::vector<uint8_t>{0xFF, 1, 2, 3, 4, 0xFF}));
  EXPECT_EQ(Storage_ReadStorage(1, 0, back, 0), 0);
  EXPECT_EQ(Storage_ReadStorage(0, 524287, back, 2), -1020);
}

TEST_F(Devices, StorageGeometryOfTheBootStage) {
  // Sizes are rounded up to sectors of 4096 bytes: an exact multiple stays, 4097 becomes 8192, and
  // a negative size gives 0.
  const int cases[][2] = {{0, 0}, {1, 4096}, {4096, 4096}, {4097, 8192}, {-5, 0}};
  for (const auto& c : cases) {
    int out = -1;
    EXPECT_EQ(Storage_RoundToSector(1, c[0], &out), 0);
    EXPECT_EQ(out, c[1]) << c[0];
  }
  int out = 0;
  // The next multiple would be 2147483648, which an int cannot hold, so the call fails instead of
  // wrapping.
  EXPECT_EQ(Storage_RoundToSector(1, 0x7FFFFFFF, &out), -1018);
  EXPECT_EQ(Storage_RoundToSector(1, 5, nullptr), 0);
  int page = 0;
  EXPECT_EQ(Storage_GetPageSize(&page), 0);
  EXPECT_EQ(page, 512);
  EXPECT_EQ(Storage_GetPageSize(nullptr), 0);
  EXPECT_EQ(Storage_EraseStorage(1, 4096), 0);
}

TEST_F(Devices, UartFifoTableAndFlush) {
  // Each FIFO keeps its header at the front of its block, hence the word alignment. The blocks are
  // static because the UART table holds pointers to them. Of 144 bytes, 12 go to the header and
  // one stays empty, which leaves 131.
  alignas(4) static uint8_t memory[2][144];
  Fifo* fifos[2] = {Tvm_Fifo_Init(memory[0], 144), Tvm_Fifo_Init(memory[1], 144)};
  EXPECT_EQ(Tvm_Fifo_GetFree(fifos[0]), 131u);
  uint8_t frame[131];
  for (int i = 0; i < 131; ++i) frame[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(Tvm_Fifo_Write(fifos[0], frame, 131), 1);

  // Before the creation nothing is sent and the FIFO keeps its bytes.
  EXPECT_EQ(Uart_FlushTxBuffer(0), -1023);
  const int baud[2] = {9600, 9600};
  EXPECT_EQ(Uart_Create(2, baud, fifos), 0);
  EXPECT_EQ(Uart_GetTxFifo(0), fifos[0]);
  EXPECT_EQ(Uart_GetTxFifo(1), fifos[1]);
  // Slot 2 exists but is empty, while -1 and 10 lie outside the table; the getter answers null for
  // all three.
  EXPECT_EQ(Uart_GetTxFifo(2), nullptr);
  EXPECT_EQ(Uart_GetTxFifo(-1), nullptr);
  EXPECT_EQ(Uart_GetTxFifo(10), nullptr);
  EXPECT_EQ(Uart_FlushTxBuffer(0), 0);
  ASSERT_EQ(fake::Devices().uartFlushes.size(), 1u);
  EXPECT_EQ(fake::Devices().uartFlushes[0].second, std::vector<uint8_t>(frame, frame + 131));
  EXPECT_EQ(Tvm_Fifo_GetCount(fifos[0]), 0u);
  // The flush does tell the two apart: an empty slot gives -1023, an index outside the table
  // -1018.
  EXPECT_EQ(Uart_FlushTxBuffer(2), -1023);
  EXPECT_EQ(Uart_FlushTxBuffer(10), -1018);
  // The OR is 0 only if all three results are 0.
  EXPECT_EQ(Uart_SetMode(0, 1) | Uart_Enable(0, 1) | Uart_ResetReceiver(0, 0), 0);

  // More ports than the table holds are cut to its ten slots.
  Fifo* many[12] = {};
  for (Fifo*& f : many) f = fifos[0];
  EXPECT_EQ(Uart_SetTxFifos(12, many), 10);
  EXPECT_EQ(Uart_GetTxFifo(9), fifos[0]);
  // A negative count is taken as no ports. Slot 0, filled just before, comes back empty, so
  // setting the table drops earlier entries.
  EXPECT_EQ(Uart_SetTxFifos(-3, many), 0);
  EXPECT_EQ(Uart_GetTxFifo(0), nullptr);
}

TEST_F(Devices, ReceivedBytesReachTheBusChannels) {
  Fifo* rx = Bus_GetReceiveFifo(1);
  // The fixture does not make this FIFO, so bytes left by an earlier test have to be cleared
  // first.
  Tvm_Fifo_Clear(rx);
  Bus_OnReceiveByte(1, 0xFF);
  // Channel 2 has no receive FIFO. Its byte must vanish and not land in channel 1, which the count
  // of 1 checks.
  Bus_OnReceiveByte(2, 0x11);
  uint8_t b = 0;
  ASSERT_EQ(Tvm_Fifo_GetCount(rx), 1u);
  Tvm_Fifo_Read(rx, &b, 1);
  EXPECT_EQ(b, 0xFF);
  EXPECT_EQ(Bus_GetReceiveFifo(2), nullptr);
}

TEST_F(Devices, BootStageIsCreatedOnceAndAnswersThePlatformNumber) {
  fake::Devices().platformNumber = STAGE2_PLATFORM_MAIN;
  EXPECT_EQ(Stage2_QueryMagicNumber(), STAGE2_PLATFORM_MAIN);
  EXPECT_EQ(Stage2_QueryMagicNumber(), STAGE2_PLATFORM_MAIN);
  EXPECT_EQ(fake::Devices().stage2Creations, 1);
  // Creation happens once, but the number is not remembered: without the boot stage the same query
  // answers 0.
  fake::Devices().hasStage2 = false;
  EXPECT_EQ(Stage2_QueryMagicNumber(), 0);

  EXPECT_EQ(Bios_GetMagicNumber(), 0x1337AFFEu);
  EXPECT_STREQ(Bios_GetUpdateFolder(), "/TAVEX/VPD");
  EXPECT_STREQ(Bios_GetUpdateFilePattern(), "VPD?????.VXF");
  EXPECT_STREQ(Bios_GetName(), "TAVEX BIOS");
  EXPECT_EQ(Bios_StartUpdate("VPD00001.VXF", 32, 0x1337AFFE), -1021);
}

TEST_F(Devices, BootImageDecodesToWholeRowsOf128Pixels) {
  const Bitmap* image = Bios_GetBootImage();
  ASSERT_EQ(image->width, 128u);
  ASSERT_EQ(image->height, 64u);
  ASSERT_EQ(image->encoding, 1u);
  // Decode the run-length data as the graphics code does: groups of count and colour.
  std::vector<std::vector<bool>> pixels(64);
  const uint8_t* p = image->data;
  for (auto& row : pixels) {
    while (row.size() < 128) {
      uint8_t n = *p++;
      // A count of 0 adds no pixels, so a stretch of them would let the loop read on past the data
      // without filling the row.
      ASSERT_NE(n, 0);  // only plain runs are written
      uint8_t colour = *p++;
      ASSERT_TRUE(colour == 0x0F || colour == 0xFF);
      // Colour 0x0F is a lit pixel and 0xFF a dark one. A run too long for the row makes it larger
      // than 128, which the check below catches.
      row.insert(row.end(), n, colour == 0x0F);
    }
    ASSERT_EQ(row.size(), 128u);  // no run crosses the end of a row
  }
  EXPECT_TRUE(pixels[6][40]);   // the top of the first letter
  EXPECT_FALSE(pixels[0][0]);
  int lit = 0;
  for (int y = 52; y < 64; ++y)
    for (bool b : pixels[y]) lit += b;
  EXPECT_EQ(lit, 0);  // the bottom rows stay free for the product name
}

TEST_F(Devices, FileStoreFakeFollowsTheWorkersModes) {
  ASSERT_EQ(File_Create(1, 1), 0);
  ASSERT_EQ(File_Mount(), 0);
  ASSERT_EQ(File_MkDir("0:/LOG"), 0);
  int h = -1, n = 0;
  // This append mode needs an existing file and fails with -1024 here, so the file has to be
  // created first.
  EXPECT_EQ(File_Open("0:/LOG/A.TXT", FILE_MODE_APPEND_EXISTING, &h), -1024);
  ASSERT_EQ(File_Open("0:/LOG/A.TXT", FILE_MODE_CREATE, &h), 0);
  ASSERT_EQ(File_Write(h, "head", 4, &n), 0);
  File_Close(h);
  ASSERT_EQ(File_Open("0:/LOG/A.TXT", FILE_MODE_APPEND_EXISTING, &h), 0);
  File_Write(h, "+1", 2, &n);
  File_Close(h);
  char buffer[16] = {};
  ASSERT_EQ(File_Open("0:/LOG/A.TXT", FILE_MODE_READ_EXISTING, &h), 0);
  ASSERT_EQ(File_Read(h, buffer, sizeof buffer, &n), 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), "head+1");
  File_Close(h);
  ASSERT_EQ(File_OpenDir("0:/LOG", &h), 0);
  // Four bytes hold three characters and the terminator, so "A.TXT" is cut to "A.T".
  char name[4];
  EXPECT_EQ(File_ReadDir(h, name, sizeof name), 0);
  EXPECT_STREQ(name, "A.T");
  // The end of the directory is a success with an empty name, so a listing loop must test the name
  // and not only the result.
  EXPECT_EQ(File_ReadDir(h, name, sizeof name), 0);
  EXPECT_STREQ(name, "");
  // A size of 0 leaves no room even for the terminator.
  EXPECT_EQ(File_ReadDir(h, name, 0), -1020);
  EXPECT_EQ(File_Unmount(), 0);
  EXPECT_EQ(std::count(fake::Devices().fileCalls.begin(), fake::Devices().fileCalls.end(), "unmount()"), 0);
}

}  // namespace
