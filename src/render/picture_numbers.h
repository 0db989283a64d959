#pragma once
// Every picture of the resource folder by its number. The game loads them and
// the data generator draws them; both name them here, so a picture renumbered
// on one side cannot quietly go missing on the other.

// The candy sheet, the score digits and the bomb blast, each with its masks.
const int kCandySheetPicture = 200;
const int kCandyMaskPicture = 201;
const int kCandyCharMaskPicture = 202;
const int kScoreDigitsPicture = 203;
const int kScoreDigitsMaskPicture = 204;
const int kBlastPicture = 205;
const int kBlastAlphaPicture = 206;

// The ten bitmap fonts, each a glyph strip of its own number.
const int kFirstFont = 250;
const int kFontCount = 10;
const int kSmallFont = 250;
const int kBigFont = 251;
const int kContinueFont = 252;
const int kBalloonFont = 253;
const int kZapFont = 254;
const int kZapOutlineFont = 255;  // the ring around each glyph of kZapFont
const int kVictoryFont = 256;
const int kPanelFont = 257;
const int kTinyFont = 258;
const int kDashedLineFont = 259;
// The mouse arrow is two glyphs of kSmallFont: a fill inside an outline.
const unsigned char kCursorFillGlyph = 162;
const unsigned char kCursorOutlineGlyph = 176;

// Whole screens and the artwork of the menus and dialogs.
const int kTitlePicture = 300;
const int kCreditsRollPicture = 301;
const int kMenuPicture = 302;
// The shapes of the menu buttons, which dim through them rather than through
// their whole rectangles.
const int kMenuButtonShapesPicture = 3020;
const int kGameOverPicture = 303;
// After a game the player ended by choice.
const int kGameEndedPicture = 311;
const int kFirstEndingPicture = 304;
const int kEndingPictureCount = 7;
const int kLogoPicture = 500;
const int kLogoAlphaPicture = 501;
const int kLogoMaskPicture = 502;
const int kOpeningCreditsPicture = 777;
const int kStoryPicture = 1313;
const int kTaviksPicture = 1976;
const int kWindowsPicture = 1980;
const int kAuthorsIntroPicture = 19761980;
const int kControlsPicture = 19762005;
const int kWindowIconPicture = 10000;
const int kWindowIconMaskPicture = 10001;

// A stage's pictures come in sets, kPictureSetSpacing numbers apart.
const int kPictureSetSpacing = 100;
constexpr int BoardPicture(int set) { return 1000 + kPictureSetSpacing * set; }
constexpr int BackdropPicture(int set) { return 1001 + kPictureSetSpacing * set; }
constexpr int NextWindowPicture(int set) { return 1002 + kPictureSetSpacing * set; }
constexpr int ChooserBoardPicture(int set) { return 1004 + kPictureSetSpacing * set; }
// Optional: where it is missing the right board shares BoardPicture.
constexpr int RightBoardPicture(int set) { return 1005 + kPictureSetSpacing * set; }

// The opponent's faces and their masks, by picture set.
constexpr int FacePicture(int set) { return 5000 + set; }
constexpr int FaceMaskPicture(int set) { return 5100 + set; }
