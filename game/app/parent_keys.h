// What a parent can do from a desktop keyboard that a child's taps cannot:
// the shipped menus keep the language popup's button out of reach, so the
// desktop host opens the popup with a key instead. A child reaches the
// keyboard too, so the keys wait behind the same grown-up gate as leaving.
#pragma once

namespace zeffolo {

// The L key: on the title screen, when it could open the language popup,
// puts up the grown-up gate and opens the popup once a grown-up holds it
// (at once when the gate is off); true if the popup opened now. On any
// other screen nothing happens.
bool pressLanguageKey();

// The V key: puts up the grown-up gate (if it is on and not already up) and,
// once a grown-up holds it, switches the voices and says on screen which
// ones now speak.
void pressVoicesKey();

// Opens the language popup when the main screen is running and takes
// touches (its intro is over, no scene change has begun) and no popup is
// open; true if it opened. On any other screen nothing happens.
bool openLanguagePopupOnMainScreen();

// Switches the numbers' and letters' voices between English and the game's
// language (stored, so it holds on the next launch); the new choice.
bool toggleVoiceLanguage();

}  // namespace zeffolo
