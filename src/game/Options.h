// The options screen ("options.yml"): the player's language, layout, tileset,
// background, volumes, rendering switches, the choice of winnable games only
// and the display mode, shown from the configuration and taken back into it.
//
// Controls, found by name (one that is missing, or of another type, is skipped;
// a list without items is never read):
//   "language", "layout", "tileset"   item = position in the catalogue
//   "background"                      item 0 random, item i + 1 = background i
//   "soundVol", "musicVol"            sliders, the volumes 0..1
//   "shadow", "bumpmap", "mipmap", "autorotate", "lightning", "winnable"
//                                     item 0 off, item 1 on
//   "fullscreen"                      item 0 window, item 1 full screen
//   "resolution", "colorDepth", "refreshRate"
//                                     the display mode, from the display-mode list:
//                                     "1024x768", "32 bits", "85"; shown only for
//                                     full screen, the rates only when there is
//                                     more than one to choose from
//
// What the game does with it (screen = the options screen, actions filled once):
//   "onOptions", "onOptionsCancel":   fillOptions(screen, gInit(), gModeList())
//   "onOptionsOk", "onOptionsApply":  result = applyOptions(screen, gInit(), gModeList(), actions),
//                                     then save the configuration
//   selection "resolution":           resolutionChosen(screen, gModeList())
//   selection "colorDepth":           colorDepthChosen(screen, gModeList())
//   selection "fullscreen":           fullscreenChosen(screen)
//   selection "background":           backgroundChosen(screen, gInit()); when true the
//                                     background is loaded again (a random one for choice 0)
//   slider "soundVol", "musicVol":    takeSoundVolume / takeMusicVolume(screen, gInit());
//                                     the volume is in force when they return
//
// A language change is only reported (OptionsResult::languageChanged): loading
// the locale and the screens again destroys the screen whose control is still
// delivering the event that asked for it. The game must rebuild the screens
// after that event has finished (for example at the start of its next frame),
// and fill the options screen again afterwards, since the new screens come
// from their documents.
#pragma once

#include <functional>
#include <string>

class Init;
class UILayout;
class XModeList;

// What only the game can carry out. applyOptions calls each at its step, once
// the configuration holds the new value; an empty one is skipped.
struct OptionsActions {
    // The current tileset is another one: build the faces from it.
    std::function<void()> loadTileset;
    // The current layout is another one: load it onto the board.
    std::function<void()> loadLayout;
    // The rendering switches and the lightning were taken over (every apply):
    // give them to the heap drawing and the board effects.
    std::function<void()> renewSwitches;
    // The full-screen flag or, in full screen, the mode changed: tear the
    // window down and create it again from the configuration.
    std::function<void()> rebuildWindow;
};

// What applyOptions changed.
struct OptionsResult {
    bool tilesetChanged = false;
    bool layoutChanged = false;
    bool windowRebuilt = false;
    // The locale and every screen must be loaded again in the new language,
    // after the event that applied the options has finished.
    bool languageChanged = false;
};

// Sets every control from the configuration; the mode lists are built for the
// configuration's mode (as the display-mode list best matches it) and show it,
// and are shown only for full screen. Filling reports nothing to the listener:
// the sliders are set without firing their event.
void fillOptions(UILayout* screen, const Init& config, const XModeList& modes);

// Takes the screen's values over, in this order: tileset, layout, the six
// switches, the display mode and full-screen flag, the language. The mode text
// is formed from the three mode lists (kept as it is while the resolution list
// is empty). The window is rebuilt when the full-screen flag changes, or when
// full screen is chosen and the mode differs from the configuration's; in a
// window the mode is only stored. The caller saves the configuration.
OptionsResult applyOptions(const UILayout* screen, Init& config, const XModeList& modes, const OptionsActions& actions);

// A resolution was chosen: the depths of that resolution fill "colorDepth"
// (the chosen depth stays when it is still offered, else the first), then the
// rates as colorDepthChosen.
void resolutionChosen(UILayout* screen, const XModeList& modes);
// A depth was chosen: the rates of the chosen resolution and depth fill
// "refreshRate" (the chosen rate stays when still offered, else the first);
// the rates are shown when full screen is chosen and they offer a choice.
void colorDepthChosen(UILayout* screen, const XModeList& modes);
// The full-screen choice changed: the mode lists are shown for full screen
// and hidden for a window, at once.
void fullscreenChosen(UILayout* screen);

// The background choice becomes the chosen item of "background" (0 random).
// True when the list gave a choice: the game then loads the background again.
bool backgroundChosen(const UILayout* screen, Init& config);

// The slider's value becomes the configuration's effects (music) volume and is
// put in force at once in the sound system. True when the slider exists.
bool takeSoundVolume(const UILayout* screen, Init& config);
bool takeMusicVolume(const UILayout* screen, Init& config);

// The mode text the three mode lists show ("" while the resolution list is
// empty or missing).
std::string chosenModeText(const UILayout* screen);
