// Full-screen pictures: title, opening screens, story, controls, menu, game
// over, game ended, closing credits, the ending pages, the dialog logo and the splash.
#include <cmath>
#include <vector>

#include "pictures_scenery.h"
#include "flow/menu_items.h"
#include "platform/MTypes.h"
#include "render/picture_numbers.h"

namespace pictures {

namespace {

const int kWidth = kPictureWidth, kHeight = kPictureHeight;

void Panel(cairo_t* cr, double x, double y, double w, double h, double alpha)
{
    // Corners of radius 14, with the fill alpha left to the caller so each screen sets how much of
    // its scenery shows through.
    RoundedRect(cr, x, y, w, h, 14);
    cairo_set_source_rgba(cr, 0.06, 0.03, 0.1, alpha);
    // The preserved path lets the outline below trace the same rounded shape as the fill.
    cairo_fill_preserve(cr);
    Stroke(cr, {1, 1, 1}, 0.35, 2);
}

void Heading(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb fill)
{
    UseFont(cr, kSansBold, size);
    // The outline width grows with the text, at 9% of the font size: a 30-point heading gets a
    // 2.7-unit outline in the same dark plum on every screen.
    OutlinedText(cr, x, y, text, fill, FromHex(0x2a0a20), size * 0.09, true);
}

void Lines(cairo_t* cr, const std::vector<std::string>& lines, double x, double y, double step, FontId font,
           double size, Rgb colour, bool centered)
{
    UseFont(cr, font, size);
    SetColor(cr, colour);
    // Line i sits step * i below y, so an empty string still takes its slot and acts as a blank
    // line; with a single line the step can be 0.
    for (size_t i = 0; i < lines.size(); i++) {
        if (centered)
            TextCentered(cr, x, y + step * i, lines[i]);
        else
            TextAt(cr, x, y + step * i, lines[i]);
    }
}

void Rain(cairo_t* cr, int count, uint32_t seed, double minRadius, double maxRadius, double x0, double x1)
{
    Random rng(seed);
    // Each candy gets a kind from 1 upward, an x inside [x0, x1] and a y anywhere over the full
    // picture height, whatever the x range.
    for (int i = 0; i < count; i++)
        PaintCandy(cr, 1 + rng.Below(7), rng.Range(x0, x1), rng.Range(0, kHeight), rng.Range(minRadius, maxRadius));
}

// A keyboard key; arrow 1-4 draws an arrow (left, right, down, up) in
// place of a label.
void Key(cairo_t* cr, double x, double y, double w, const std::string& label, int arrow = 0)
{
    // The key cap is always 30 tall, and only its width varies; the strip drawn after it near the
    // bottom edge gives the cap a pressed-in shadow.
    RoundedRect(cr, x, y, w, 30, 6);
    cairo_set_source_rgb(cr, 0.95, 0.93, 0.98);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.25, 0.4);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    RoundedRect(cr, x + 3, y + 22, w - 6, 5, 2);
    cairo_set_source_rgba(cr, 0.3, 0.25, 0.4, 0.25);
    cairo_fill(cr);
    // This dark source serves both branches: the arrow strokes and the label text.
    cairo_set_source_rgb(cr, 0.2, 0.12, 0.3);
    if (arrow > 0) {
        // The arrow below is drawn pointing toward +x, and index 0 is never read because only
        // arrows 1-4 get here. With cairo's y axis pointing down, 1 turns it by pi to the left, 2
        // keeps it right, 3 turns it by pi/2 to point down and 4 by -pi/2 to point up.
        const double angles[5] = {0, M_PI, 0, M_PI / 2, -M_PI / 2};
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + 13);
        cairo_rotate(cr, angles[arrow]);
        cairo_move_to(cr, -8, 0);
        cairo_line_to(cr, 6, 0);
        cairo_move_to(cr, 1, -5);
        cairo_line_to(cr, 7, 0);
        cairo_line_to(cr, 1, 5);
        RoundStroke(cr, 2.6);
        cairo_restore(cr);
        // An arrow key carries no text, so the label step is skipped.
        return;
    }
    // Labels of more than one character, such as "Esc" or "R Ctrl", drop from 16 to 12 points so
    // they fit their cap.
    UseFont(cr, kSansBold, label.size() > 1 ? 12 : 16);
    TextCentered(cr, x + w / 2, y + 20, label);
}

void Save(int number, Canvas& canvas)
{
    // Every screen reaches disk through here as RGB under its picture number.
    SaveRgb(number, canvas.ToRgb());
}

void Title(cairo_t* cr)
{
    // 22 candies of radius 10-22 scattered over the whole width, under the logo and the slogan.
    Rain(cr, 22, 301, 10, 22, 0, kWidth);
    PaintLogo(cr, 320, 120, 1.9);
    UseFont(cr, kSansBold, 18);
    OutlinedText(cr, 320, 400, "Four of a colour, and the candy goes pop!", {1, 1, 1}, FromHex(0x4a1a50), 2.5, true);
}

void Story(cairo_t* cr)
{
    Panel(cr, 40, 30, 560, 420, 0.72);
    Heading(cr, "The Sugarquake", 320, 82, 34, FromHex(0xffd040));
    Lines(cr,
          {"Deep below Candyland the sweets began to rumble.",
           "One morning the ground shook, the jars burst open",
           "and candies rained from the sky two by two.",
           "",
           "Made of a highly unstable sugar, four candies of",
           "one colour that touch vanish in a puff of sweetness.",
           "Clear them fast, set off chains, and send see-through",
           "sugar cubes over to your rival's board.",
           "",
           "Twelve rivals, each stranger than the last, wait on",
           "the road to the Sugar Void. Keep your board from",
           "overflowing, and stop the Sugarquake!"},
          320, 130, 25, kSans, 16.5, FromHex(0xf4ecff), true);
}

void OpeningCredits(cairo_t* cr)
{
    PaintLogo(cr, 320, 24, 1.0);
    Panel(cr, 90, 150, 460, 290, 0.7);
    Heading(cr, "Credits", 320, 190, 26, FromHex(0xffe070));
    Lines(cr, {"Game, pictures, sound and music:", "the Sugarquake project, all made from code"}, 320, 225, 22, kSansBold,
          14, {1, 1, 1}, true);
    Lines(cr,
          {"Built with SDL 1.2 and SDL_image", "Music played by libopenmpt",
           "Pictures drawn with cairo, FreeType and libpng", "Lettering in the DejaVu fonts"},
          320, 290, 24, kSans, 15, FromHex(0xd8e8ff), true);
    // A step of 0 is enough for a single line.
    Lines(cr, {"Thank you for playing!"}, 320, 410, 0, kSansOblique, 15, FromHex(0xffc0e0), true);
}

// Colour-blind players read candies by their symbols; this screen shows them.
void CandyGuide(cairo_t* cr)
{
    Panel(cr, 30, 24, 580, 432, 0.74);
    Heading(cr, "Know your candies", 320, 66, 30, FromHex(0xffd040));
    const char* names[7] = {"Blue dot", "Green triangle", "Violet diamond", "Red heart",
                            "Yellow star", "Orange square", "Pink plus"};
    for (int c = 1; c <= 7; c++) {
        // Four candies to a row, 140 apart, with rows 100 apart: candy 5 wraps to x 70 and y 220,
        // and the seventh ends the second row at x 350.
        const double x = 70 + ((c - 1) % 4) * 140, y = 120 + ((c - 1) / 4) * 100;
        PaintCandy(cr, c, x + 30, y, 24);
        // The name is centred 44 below the candy's centre, under its 24-radius circle.
        Lines(cr, {names[c - 1]}, x + 30, y + 44, 0, kSansBold, 13, {1, 1, 1}, true);
    }
    Lines(cr,
          {"Every colour has its own symbol, so no candy is told apart by hue alone.",
           "A rainbow-ringed candy is magic: it takes the best colour where it lands.",
           "The striped bomb vaporizes every candy of the colour it lands on.",
           "See-through sugar cubes come from your rival: clear a group beside them."},
          320, 352, 24, kSans, 13.5, FromHex(0xf0e8ff), true);
}

void Opponents(cairo_t* cr)
{
    Heading(cr, "Twelve rivals stand in your way", 320, 52, 26, FromHex(0xffe070));
    for (int i = 0; i < 12; i++) {
        // Two rows of six faces, 94 apart across and 150 apart down; each label is centred 40 in,
        // under its 80-wide face.
        const double x = 48 + (i % 6) * 94, y = 90 + (i / 6) * 150;
        PaintFace(cr, i, i < 6 ? 0 : 10, x, y, 80);
        UseFont(cr, kSansBold, 12);
        OutlinedText(cr, x + 40, y + 100, "Stage " + std::to_string(i + 1), {1, 1, 1}, {0, 0, 0}, 2, true);
        UseFont(cr, kCondensed, 11);
        OutlinedText(cr, x + 40, y + 116, Theme(i).name, FromHex(0xd0d8ff), {0, 0, 0}, 2, true);
    }
    Lines(cr, {"Each one plays faster and smarter than the one before."}, 320, 440, 0, kSansOblique, 15,
          FromHex(0xffd0f0), true);
}

void HowToPlay(cairo_t* cr)
{
    Panel(cr, 30, 24, 580, 432, 0.74);
    Heading(cr, "How to play", 320, 66, 30, FromHex(0xffd040));
    // A little board showing a group of four about to vaporize.
    RoundedRect(cr, 60, 110, 120, 170, 8);
    cairo_set_source_rgba(cr, 0.1, 0.2, 0.35, 0.9);
    cairo_fill(cr);
    // Rows run from top to bottom and 0 leaves a cell empty. Kind 2 fills column 1 in rows 1-3
    // plus row 3 column 2, and kind 5 fills (1,4), (2,3), (2,4) and (3,4), so two touching groups
    // of four are shown.
    const int layout[4][5] = {{0, 0, 0, 0, 0}, {0, 2, 0, 0, 5}, {4, 2, 0, 5, 5}, {4, 2, 2, 1, 5}};
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 5; col++)
            if (layout[row][col] != 0)
                PaintCandy(cr, layout[row][col], 72 + col * 24, 142 + row * 36, 11);
    // The falling pair hangs over column 2 (72 + 2 * 24 = 120), above that column's top candy in
    // row 2.
    PaintCandy(cr, 4, 120, 126, 11);
    PaintCandy(cr, 2, 120, 150, 11);
    Lines(cr,
          {"Pairs of candies fall into your board.", "Move and turn each pair before it lands.", "",
           "Four or more touching candies of one", "colour vaporize. Candies above fall,",
           "and every new clear is a chain step", "worth far more points.", "",
           "Clears send see-through sugar cubes to", "your rival. If the third column fills",
           "up to the top, you lose the round."},
          210, 124, 24, kSans, 15.5, FromHex(0xf4ecff), false);
}

void Controls(cairo_t* cr)
{
    Panel(cr, 30, 24, 580, 432, 0.76);
    Heading(cr, "Controls", 320, 66, 30, FromHex(0xffd040));
    const int kActions = 6;
    const char* actions[kActions] = {"Move left", "Move right", "Drop faster", "Turn the pair", "Turn it back",
                                     "Hard drop"};
    // An empty label with an arrow index gives the first four actions arrow keys: Move left is
    // arrow 1 (left), Move right 2, Drop faster 3 (down) and Turn the pair 4 (up). Only the last
    // two actions carry named keys.
    const char* first[kActions] = {"", "", "", "", "R Ctrl", "R Shift"};
    const char* second[kActions] = {"A", "D", "X", "S", "W", "L Shift"};
    Lines(cr, {"Player 1"}, 290, 106, 0, kSansBold, 17, FromHex(0x9ad0ff), true);
    Lines(cr, {"Player 2"}, 470, 106, 0, kSansBold, 17, FromHex(0xffb0d0), true);
    for (int a = 0; a < kActions; a++) {
        const double y = 118 + a * 37;
        Lines(cr, {actions[a]}, 70, y + 21, 0, kSansBold, 16, {1, 1, 1}, false);
        // Keys with a word on them are wider, centred under their player.
        auto width = [](const std::string& label) { return label.size() > 1 ? 68.0 : 36.0; };
        // An empty label has size 0, so an arrow key is 36 wide and centred at 290 - 18; only the
        // first four actions get an arrow.
        Key(cr, 290 - width(first[a]) / 2, y, width(first[a]), first[a], a < 4 ? a + 1 : 0);
        Key(cr, 470 - width(second[a]) / 2, y, width(second[a]), second[a]);
    }
    Key(cr, 70, 352, 56, "Esc");
    Lines(cr, {"Pause: music, sound, keys, credits or end the game"}, 140, 373, 0, kSans, 15, {1, 1, 1}, false);
    Lines(cr, {"Every key can be changed in the Controls dialog."}, 320, 425, 0, kSansOblique, 14,
          FromHex(0xffe0b0), true);
}

// The start menu's buttons, each filling the item rectangle the game dims and
// lights it by (top, left, bottom, right), with the button's shape inset.
struct MenuItem {
    // Index into titleRect; the four accessors below read this item's rectangle from it.
    int which;
    const char* text;
    double size;
    uint32_t colour;
    // Candy kind shown at the button's left; 0 means no candy, and the label then stays centred.
    int candy;

    double top() const { return titleRect[which].top; }
    double left() const { return titleRect[which].left; }
    double bottom() const { return titleRect[which].bottom; }
    double right() const { return titleRect[which].right; }
};

// Buttons are painted in this order, and the mask in StartMenu walks the same table, so both
// always cover the same items.
const MenuItem kMenuItems[] = {
    {kMenuTutorial, "Tutorial", 22, 0x3fb0e0, 1},
    {kMenuAgainstComputer, "1 Player vs. CPU", 22, 0xf0506a, 4},
    {kMenuTwoPlayers, "2 Players", 22, 0x9a5ae6, 3},
    {kMenuSolo, "Solo", 24, 0x3cbf55, 2},
    {kMenuNetwork, "Network Game", 12, 0xd07a30, 0},
    {kMenuSettings, "Settings", 14, 0x5a8a50, 0},
    {kMenuKeySettings, "Controls", 12, 0x6a7ab0, 0},
    {kMenuHallOfFame, "Hall of Fame", 12, 0xe0a020, 0},
    {kMenuReplays, "Replays", 12, 0x3aa0a0, 0},
    {kMenuQuit, "Quit", 12, 0x8a5a6a, 0},
};

// Where the menu's artwork ends and the candy-catching margins begin.
const double kArtLeft = 134, kArtRight = 506;
// Used both to stroke each button and to widen its mask, so the mask takes in the outline.
const double kButtonOutline = 2;

void ButtonPath(cairo_t* cr, const MenuItem& item)
{
    const double w = item.right() - item.left(), h = item.bottom() - item.top();
    // Inset 4 on every side. The radius is capped at half the inset height (h/2 - 4) so the ends
    // round off without overlapping: h = 40 gives 16, h = 28 gives 10.
    RoundedRect(cr, item.left() + 4, item.top() + 4, w - 8, h - 8, std::min(16.0, h / 2 - 4));
}

void MenuButton(cairo_t* cr, const MenuItem& item)
{
    const double w = item.right() - item.left(), h = item.bottom() - item.top();
    const Rgb colour = FromHex(item.colour);
    ButtonPath(cr, item);
    // Deep enough behind the white label for 4.5:1 even when the menu dims it;
    // the gloss stays above the label.
    const Rgb light = Scale(colour, 0.56), dark = Scale(colour, 0.3);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, item.top(), 0, item.bottom());
    FillPreserveShaded(cr, g, {{0, light}, {1, dark}});
    Stroke(cr, {1, 1, 1}, 0.8, kButtonOutline);
    // The gloss band is the top 20% of the button, kept 10 in from each side.
    RoundedRect(cr, item.left() + 10, item.top() + 6, w - 20, h * 0.2, 6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
    cairo_fill(cr);
    double textX = item.left() + w / 2;
    if (item.candy > 0) {
        // The candy's radius is capped at h/2 - 10 so it clears the inset edges, and the label
        // moves 12 right to make room for it.
        PaintCandy(cr, item.candy, item.left() + 26, item.top() + h / 2, std::min(14.0, h / 2 - 10));
        textX += 12;
    }
    UseFont(cr, kSansBold, item.size);
    // The baseline sits 0.36 of the font size below the middle, which centres the capitals
    // vertically.
    OutlinedText(cr, textX, item.top() + h / 2 + item.size * 0.36, item.text, {1, 1, 1}, FromHex(0x2a0a20), 2.4,
                 true);
}

// The catching game's margins: dark wells that deepen toward the screen's
// edges, a bright rim along the artwork and a tray the candies land in.
void MenuMargin(cairo_t* cr, double left, double right, bool artOnRight)
{
    // The rim is the edge that touches the artwork: the right edge of the left margin, and the
    // left edge of the right one.
    const double rim = artOnRight ? right : left;
    cairo_rectangle(cr, left, 0, right - left, kHeight);
    // The gradient runs from the outer screen edge, nearly black, to the rim, where it is
    // lightest.
    cairo_pattern_t* well = cairo_pattern_create_linear(artOnRight ? left : right, 0, rim, 0);
    cairo_pattern_add_color_stop_rgb(well, 0, 0.02, 0.0, 0.04);
    cairo_pattern_add_color_stop_rgb(well, 0.7, 0.09, 0.03, 0.14);
    cairo_pattern_add_color_stop_rgb(well, 1, 0.2, 0.08, 0.28);
    cairo_set_source(cr, well);
    cairo_fill(cr);
    cairo_pattern_destroy(well);

    // The tray fades in from fully transparent at y 446 to 0.3 alpha at the bottom of the screen.
    cairo_pattern_t* tray = cairo_pattern_create_linear(0, 446, 0, kHeight);
    cairo_pattern_add_color_stop_rgba(tray, 0, 0.75, 0.5, 0.9, 0);
    cairo_pattern_add_color_stop_rgba(tray, 1, 0.75, 0.5, 0.9, 0.3);
    RoundedRect(cr, left + 4, 446, right - left - 8, 40, 10);
    cairo_set_source(cr, tray);
    cairo_fill(cr);
    cairo_pattern_destroy(tray);

    cairo_rectangle(cr, rim - 2, 0, 2, kHeight);
    cairo_set_source_rgba(cr, 0.95, 0.8, 1.0, 0.55);
    cairo_fill(cr);
}

void StartMenu()
{
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    // Margins are painted first, unclipped; the clip that follows keeps the scenery and the
    // buttons between kArtLeft and kArtRight.
    MenuMargin(cr, 0, kArtLeft, true);
    MenuMargin(cr, kArtRight, kWidth, false);
    // The save pairs with the restore after the buttons and removes the clip before the picture is
    // saved.
    cairo_save(cr);
    cairo_rectangle(cr, kArtLeft, 0, kArtRight - kArtLeft, kHeight);
    cairo_clip(cr);
    PaintScenery(cr, 4, kWidth, kHeight, 302);
    // A translucent violet wash over the scenery so the logo and buttons stand out.
    cairo_set_source_rgba(cr, 0.1, 0.02, 0.15, 0.35);
    cairo_paint(cr);
    PaintLogo(cr, 320, 8, 1.3);
    for (const MenuItem& item : kMenuItems)
        MenuButton(cr, item);
    cairo_restore(cr);
    Save(kMenuPicture, canvas);

    // Black where each button lies, outline included: the game dims an item
    // through its button alone, never the artwork around it.
    Canvas shapes(kWidth, kHeight);
    cairo_t* sc = shapes.cr();
    cairo_set_source_rgb(sc, 0, 0, 0);
    // Same width as the visible outline, so the black shape covers the stroke as well as the fill.
    cairo_set_line_width(sc, kButtonOutline);
    for (const MenuItem& item : kMenuItems) {
        ButtonPath(sc, item);
        cairo_fill_preserve(sc);
        cairo_stroke(sc);
    }
    // Coverage is row-major, one value per pixel, so pixel (x, y) is at y * kWidth + x.
    const std::vector<double> cover = shapes.Alpha();
    GreyImage mask(kWidth, kHeight);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            if (cover[static_cast<size_t>(y) * kWidth + x] > 0.25)
                mask.At(x, y) = 0;
    SaveGrey(kMenuButtonShapesPicture, mask);
}

void GameOver(cairo_t* cr)
{
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_paint(cr);
    // Fixed seed 303, with y held to 400-470 so the candies lie along the ground.
    Random rng(303);
    for (int i = 0; i < 18; i++)  // fallen candies piled on the ground
        PaintCandy(cr, 1 + rng.Below(7), rng.Range(20, 620), rng.Range(400, 470), rng.Range(12, 22));
    UseFont(cr, kSansBold, 72);
    OutlinedText(cr, 320, 210, "GAME OVER", FromHex(0xff5070), FromHex(0x200818), 6, true);
    Lines(cr, {"The candies piled too high this time.", "Take a breath and try again!"}, 320, 270, 28, kSansBold, 18,
          FromHex(0xf0e0ff), true);
}

// A game the player ended by choice: the game-over picture's style, with
// the candies still standing in neat rows and no verdict.
void GameEnded(cairo_t* cr)
{
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_paint(cr);
    // 14 candies 42 apart from x 46 to 592, cycling through kinds 1-7 twice.
    for (int i = 0; i < 14; i++)
        PaintCandy(cr, 1 + i % 7, 46 + i * 42, 446, 17);
    UseFont(cr, kSansBold, 72);
    OutlinedText(cr, 320, 210, "GAME ENDED", FromHex(0x70c8ff), FromHex(0x081828), 6, true);
    Lines(cr, {"You called it a day. The candies will wait.", "Come back for another round soon!"}, 320, 270, 28,
          kSansBold, 18, FromHex(0xf0e0ff), true);
}

void ClosingCreditsBackground(cairo_t* cr)
{
    // The credit roll runs over x 50-300 in yellow: keep that strip dark.
    cairo_pattern_t* g = cairo_pattern_create_linear(30, 0, 330, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.12, 0, 0, 0, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 0.88, 0, 0, 0, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 30, 0, 300, kHeight);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Decoration stays right of x 360, clear of the darkened credit strip.
    Rain(cr, 6, 3011, 12, 20, 360, 620);
    PaintLogo(cr, 480, 150, 1.05);
}

// The whole screens drawn over a stage's scenery, each by what it adds on top.
struct SceneryScreen {
    // Picture number to save under.
    int number;
    // Picture set passed to PaintScenery as the backdrop.
    int scenery;
    uint32_t seed;
    // Overlay drawn after the scenery on the same context.
    void (*draw)(cairo_t* cr);
};

// Each entry is drawn as scenery, then overlay, then save, in table order.
const SceneryScreen kOpeningScreens[] = {
    {kTitlePicture, 4, 300, Title},
    {kStoryPicture, 9, 1313, Story},
    {kOpeningCreditsPicture, 10, 777, OpeningCredits},
    {kWindowsPicture, 1, 1980, CandyGuide},
    {kTaviksPicture, 11, 1976, Opponents},
    {kAuthorsIntroPicture, 0, 1976, HowToPlay},
    {kControlsPicture, 13, 2005, Controls},
};

const SceneryScreen kClosingScreens[] = {
    {kGameOverPicture, 10, 303, GameOver},
    {kGameEndedPicture, 10, 311, GameEnded},
    {kCreditsRollPicture, 11, 301, ClosingCreditsBackground},
};

// The count is deduced from the array, so tables of any length go through the same loop.
template <size_t count>
void GenerateSceneryScreens(const SceneryScreen (&screens)[count])
{
    for (const SceneryScreen& screen : screens) {
        Canvas canvas(kWidth, kHeight);
        PaintScenery(canvas.cr(), screen.scenery, kWidth, kHeight, screen.seed);
        screen.draw(canvas.cr());
        Save(screen.number, canvas);
    }
}

// Tall pages of the ending: the window scrolls over 730 rows.
void EndingPages()
{
    const int scenes[7] = {0, 2, 3, 7, 6, 10, 11};
    for (int page = 0; page < 7; page++) {
        Canvas canvas(kWidth, 730);
        cairo_t* cr = canvas.cr();
        // Pages are 730 tall rather than the screen height, and each page gets its own scenery
        // seed, 3040 + page.
        PaintScenery(cr, scenes[page], kWidth, 730, 3040 + page);
        // The pages' own texts are white: a light shade keeps them readable.
        cairo_set_source_rgba(cr, 0.05, 0.0, 0.1, 0.25);
        cairo_paint(cr);
        // This one generator seeds the confetti and then carries on for the candies, so adding or
        // removing confetti changes where every candy lands.
        Random rng(3100 + page);
        for (int i = 0; i < 90; i++) {  // confetti for the winner
            cairo_save(cr);
            // Each piece is an 8x3 rectangle centred on a point and spun up to pi.
            cairo_translate(cr, rng.Range(0, kWidth), rng.Range(0, 730));
            cairo_rotate(cr, rng.Range(0, M_PI));
            cairo_rectangle(cr, -4, -1.5, 8, 3);
            SetColor(cr, CandyColor(1 + rng.Below(7)), 0.85);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        for (int i = 0; i < 10; i++)
            PaintCandy(cr, 1 + rng.Below(7), rng.Range(0, kWidth), rng.Range(0, 730), rng.Range(10, 26));
        // Beaten rivals gape in dismay; the guide smiles on the last page.
        PaintFace(cr, page == 6 ? 13 : page * 2, page == 6 ? 0 : 5, page % 2 == 0 ? 40 : 520, 620, 80);
        // The seven pages get consecutive numbers from kFirstEndingPicture.
        Save(kFirstEndingPicture + page, canvas);
    }
}

// The dialog logo with its per-channel alpha (white shows the logo) and mask.
void DialogLogo()
{
    const int w = 246, h = 111;
    Canvas canvas(w, h);
    // At scale 0.93 and centred at x 123, the logo is meant to fill the 246 x 111 canvas.
    PaintLogo(canvas.cr(), 123, 1, 0.93);
    // Taken over black, so each channel comes out as the logo colour times its coverage.
    const RgbImage colour = canvas.ToRgb({0, 0, 0});
    const std::vector<double> alpha = canvas.Alpha();
    RgbImage image(w, h, 0, 0, 0), alphaImage(w, h, 0, 0, 0);
    GreyImage mask(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const double a = alpha[static_cast<size_t>(y) * w + x];
            // Fully transparent pixels are skipped and stay black in both images and outside the
            // mask.
            if (a <= 0)
                continue;
            const uint8_t* p = colour.At(x, y);
            // Dividing by the coverage undoes the blend with black: a half-covered white pixel
            // stores about 128, and 128 / 255 / 0.5 is roughly 1.0.
            image.Set(x, y, {p[0] / 255.0 / a, p[1] / 255.0 / a, p[2] / 255.0 / a});
            alphaImage.Set(x, y, {a, a, a});
            // The stored byte is read back, so coverage that comes out as 0 once stored leaves the
            // mask unset there, matching the alpha picture.
            if (alphaImage.At(x, y)[0] > 0)
                mask.At(x, y) = 0;
        }
    SaveRgb(kLogoPicture, image);
    SaveRgb(kLogoAlphaPicture, alphaImage);
    SaveGrey(kLogoMaskPicture, mask);
}

// The splash: mid grey around the picture is keyed out by the window.
void Splash()
{
    const int w = 420, h = 240;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    RoundedRect(cr, 20, 20, w - 40, h - 40, 30);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 20, 0, h - 20);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.85, 0.93);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.75, 0.6, 0.95);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgb(cr, 0.3, 0.1, 0.3);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    PaintLogo(cr, w / 2.0, 28, 1.25);
    UseFont(cr, kSansBold, 14);
    cairo_set_source_rgb(cr, 0.3, 0.1, 0.3);
    TextCentered(cr, w / 2.0, 200, "Loading the candy...");
    const std::vector<double> alpha = canvas.Alpha();
    // Flattened over mid grey 128, the same grey the window keys out around the splash.
    RgbImage image = canvas.ToRgb({128 / 255.0, 128 / 255.0, 128 / 255.0});
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* p = image.At(x, y);
            // Only the surround may be exactly the key colour.
            if (alpha[static_cast<size_t>(y) * w + x] > 0 && p[0] == 128 && p[1] == 128 && p[2] == 128)
                p[2] = 129;
            // Every uncovered pixel is forced to the exact key, whatever the flattening produced;
            // this test and the one above never both apply to a pixel.
            if (alpha[static_cast<size_t>(y) * w + x] <= 0)
                p[0] = p[1] = p[2] = 128;
        }
    SaveSplash(image);
}

}  // namespace

void GenerateScreenPictures()
{
    // Each step builds its own canvases and writes its own picture numbers; the opening screens,
    // then the menu and its mask, then the closing screens, ending pages, dialog logo and splash.
    GenerateSceneryScreens(kOpeningScreens);
    StartMenu();
    GenerateSceneryScreens(kClosingScreens);
    EndingPages();
    DialogLogo();
    Splash();
}

}  // namespace pictures
