// The look of each picture set: one place per stage, calmer at the start
// and darker and stranger as the opponents grow more menacing.
#include "pictures_common.h"

namespace pictures {

// Set numbers that have a theme, in play order; 12 is skipped, and index 12 of the theme table
// below holds an empty name and default colours.
const int kPictureSets[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};

// Looks the theme up by direct index with no range check, so set must be 0 to 13. The returned
// reference stays valid for the whole run because the table is a function-local static built on
// the first call.
const StageTheme& Theme(int set)
{
    // Indexed by set number; each entry is a name followed by six colours converted from hex
    // values by FromHex, and their order must match the fields of StageTheme.
    static const StageTheme kThemes[14] = {
        {"Gumdrop Meadow", FromHex(0x6ec6ff), FromHex(0xd8f3ff), FromHex(0x5cc45a), FromHex(0xff6fa8), FromHex(0x2d6b8f), FromHex(0x173a56)},
        {"Lollipop Grove", FromHex(0x5fd6c8), FromHex(0xe8fff4), FromHex(0x49b889), FromHex(0xff5a7a), FromHex(0x1f6f6a), FromHex(0x0f3d3d)},
        {"Sherbet Shore", FromHex(0xff8a5c), FromHex(0xffe0a8), FromHex(0xf4d28c), FromHex(0x3fb8e8), FromHex(0x8a4a6a), FromHex(0x4a2140)},
        {"Frosted Peaks", FromHex(0x8fb8f0), FromHex(0xeef6ff), FromHex(0xf4f8ff), FromHex(0xe8383f), FromHex(0x3e5a8c), FromHex(0x1c2c52)},
        {"Marshmallow Skies", FromHex(0xc7a8f0), FromHex(0xffe1f0), FromHex(0xfff4fa), FromHex(0xff9ad0), FromHex(0x52607a), FromHex(0x262e40)},
        {"Licorice Marsh", FromHex(0x3b2f5a), FromHex(0x8a9a6a), FromHex(0x2a3a2a), FromHex(0xb8f060), FromHex(0x2f3a3f), FromHex(0x14191c)},
        {"Chocolate Canyon", FromHex(0xe8904a), FromHex(0xffd6a0), FromHex(0x6a3a1e), FromHex(0xffc45a), FromHex(0x5a3320), FromHex(0x2a160c)},
        {"Jelly Jungle", FromHex(0x1f8a6a), FromHex(0xb8f0a0), FromHex(0x2a7a3a), FromHex(0xff5ad0), FromHex(0x16503f), FromHex(0x0a2a20)},
        {"Caramel Works", FromHex(0x8a5a2a), FromHex(0xf0c070), FromHex(0x4a3a30), FromHex(0xffb020), FromHex(0x4a3526), FromHex(0x221810)},
        {"Cinder Peaks", FromHex(0x3a0c14), FromHex(0xff6a2a), FromHex(0x2a1414), FromHex(0xffd040), FromHex(0x4a1a1a), FromHex(0x1e0808)},
        {"Midnight Crypt", FromHex(0x0c0a24), FromHex(0x4a2a6a), FromHex(0x1a1428), FromHex(0x9af0ff), FromHex(0x231a3a), FromHex(0x0c0818)},
        {"Sugar Void", FromHex(0x05030f), FromHex(0x2a0a3a), FromHex(0x100818), FromHex(0xff40c0), FromHex(0x1a0f2a), FromHex(0x06030c)},
        {"", {}, {}, {}, {}, {}, {}},
        {"Candy Workshop", FromHex(0xffd2a0), FromHex(0xfff4e0), FromHex(0xe8b07a), FromHex(0x4ab0ff), FromHex(0x5a6fb0), FromHex(0x2c3766)},
    };
    // Asking for 12 returns the empty entry rather than failing.
    return kThemes[set];
}

}  // namespace pictures
