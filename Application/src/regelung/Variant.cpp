/*
 * Answers which device variant is running from one cached descriptor, built from the platform
 * number on first use. Names, folders, file patterns and access levels are derived from its flags
 * at each call, so a descriptor put in by Variant_SetDescriptor takes effect at once.
 */
#include "regelung/Variant.h"

#include "Tvm_Stage2.h"

namespace {

VariantDescriptor descriptor;
bool gebaut = false;

constexpr uint16_t kEigeneBusAdresse = 0x7112;
constexpr uint16_t kPartnerBusAdressen[4] = {0x7121, 0x7131, 0x7E61, 0x1831};

void Variant_Build() {
  descriptor = VariantDescriptor{};
  descriptor.plattformNummer = static_cast<uint32_t>(Stage2_QueryMagicNumber());
  descriptor.ersteFamilie = 1;
  // ersteFamilie is set on every platform, kqPlus just on the main one; other flags keep their
  // defaults unless a descriptor is set from outside.
  if (descriptor.plattformNummer == Variant_GetHauptPlattform()) descriptor.kqPlus = 1;
  descriptor.eigeneBusAdresse = kEigeneBusAdresse;
  for (int i = 0; i < 4; ++i) descriptor.partnerBusAdresse[i] = kPartnerBusAdressen[i];
  gebaut = true;
}

bool IstPartner(const VariantDescriptor* d) { return d->calvantisPa != 0 || d->calvantisPb != 0; }

struct Zugang {
  int16_t code;
  int32_t stufe;
  // When true, the row is skipped on a device with calvantisPa or calvantisPb set.
  bool nurBasis;
};

constexpr Zugang kZugaenge[] = {
    {594, 4, true}, {8431, 3, true}, {9517, 3, false}, {719, 2, true},
    {9283, 2, true}, {8752, 2, false}, {38, 1, false},
};

}  // namespace

uint32_t Variant_GetHauptPlattform() { return static_cast<uint32_t>(STAGE2_PLATFORM_MAIN); }

const VariantDescriptor* Variant_GetDescriptor() {
  if (!gebaut) Variant_Build();
  return &descriptor;
}

// Copies the descriptor, so the caller's may go away afterwards. Null drops the cache, and the
// next query builds it anew from the platform.
void Variant_SetDescriptor(const VariantDescriptor* neu) {
  if (neu == nullptr) {
    gebaut = false;
    return;
  }
  descriptor = *neu;
  gebaut = true;
}

uint32_t Variant_GetPlatformNumber() { return Variant_GetDescriptor()->plattformNummer; }

const Bitmap* Variant_GetBootImage() { return Bios_GetBootImage(); }

// The first set flag wins, so the order matters when several are set; with none of them set the
// result is null.
const char* Variant_GetProductName() {
  const VariantDescriptor* d = Variant_GetDescriptor();
  if (d->weitererPartner != 0) return "Vireonix Partner";
  if (d->calvantisPa != 0) return "Calvantis PA";
  if (d->calvantisPb != 0) return "Calvantis PB";
  if (d->zn != 0) return "Vireonix ZN";
  if (d->kqPlus != 0) return "Vireonix KQ Plus";
  return nullptr;
}

const char* Variant_GetSdFolder() {
  const VariantDescriptor* d = Variant_GetDescriptor();
  if (d->weitererPartner != 0) return "/TAVEX/PARTNER";
  if (d->calvantisPa != 0) return "/DORNAVEL/PAB";
  if (d->calvantisPb != 0) return "/DORNAVEL/PBB";
  if (d->qvzn != 0) return "/TAVEX/QVZN";
  return "/TAVEX";
}

const char* Variant_GetSettingsFilePattern() {
  const VariantDescriptor* d = Variant_GetDescriptor();
  if (d->zn != 0) return "ZNSET???.SET";
  if (d->kqPlus != 0) return "KQSET???.SET";
  // Must come before ersteFamilie, which Variant_Build sets always and which would otherwise hide
  // this pattern.
  if (d->qvzn != 0) return "QVZN???.SET";
  if (d->ersteFamilie != 0) return "KQSET???.SET";
  return "ZNSET???.SET";
}

int32_t Variant_BuildSdPath(char* buffer, int32_t size, char suffix) {
  if (buffer == nullptr || size <= 0) return 0;
  if (size <= 5) {
    buffer[0] = '\0';
    return 0;
  }
  int32_t n = 0;
  buffer[n++] = '0';
  buffer[n++] = ':';
  // A long folder is cut without an error: with size 16 copying stops at 11 characters, leaving
  // room for suffix and terminator.
  for (const char* p = Variant_GetSdFolder(); *p != '\0' && n < size - 5; ++p) buffer[n++] = *p;
  if (suffix != '\0') buffer[n++] = suffix;
  // The text stays below size - 4 characters, so the terminator always fits.
  buffer[n] = '\0';
  return n;
}

int32_t Variant_GetAccessLevel(int16_t bedienercode) {
  const bool partner = IstPartner(Variant_GetDescriptor());
  for (const Zugang& z : kZugaenge) {
    if (z.code == bedienercode && (!z.nurBasis || !partner)) return z.stufe;
  }
  // An unknown code, or one barred on this variant, gives level 0.
  return 0;
}

int32_t Variant_PassThrough(int32_t value) { return value; }

int Variant_IsCalvantisPB() { return Variant_GetDescriptor()->calvantisPb != 0 ? 1 : 0; }

int Variant_HasWTUmwaelzpumpe() { return Variant_IsCalvantisPB(); }
