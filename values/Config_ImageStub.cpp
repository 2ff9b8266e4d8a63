// Stand-in for the configuration image's presets until the image is built:
// no preset set exists.
#include "Config_Image.h"

int Config_HasPresetSet(int32_t) { return 0; }
int Config_ApplyPresetSet(int32_t, uint16_t, uint16_t) { return 0; }
