#pragma once
// Every dialog's items in one numbering. The dialog box acts on the item
// chosen last once any dialog has closed (End game, Controls, Settings, Yes), so an item
// of one dialog that shared a number with one of those would act as it.
enum {
    kNoItem = -1,
    // The pause dialog; End game is also the continue dialog's No.
    kMusicItem = 0,
    kEndGameItem = 1,
    kSoundItem = 2,
    kCreditsItem = 3,
    kControlsItem = 4,
    kResumeItem = 5,
    // The continue dialog.
    kYesItem = 13,
    // The key settings: a key field and a pad button field for each action
    // of each player, OK and Reset.
    kFirstKeyFieldItem = 15,
    kKeyFields = 12,
    kOKItem = 27,
    kResetItem = 28,
    kFirstPadFieldItem = 29,
    // The network game's: host here, join the address typed, or go back.
    kHostItem = 41,
    kJoinItem = 42,
    kBackItem = 43,
    // The settings: each value's line, and Done; the pause dialog's way there.
    kMusicVolumeItem = 44,
    kSoundVolumeItem = 45,
    kDisplayItem = 46,
    kScaleItem = 47,
    kDoneItem = 48,
    kSettingsItem = 49,
    kDropPreviewItem = 50,
    kRepeatDelayItem = 51,
    kRepeatRateItem = 52,
    kPortMapItem = 53,
    kNetPlayItem = 54
};
