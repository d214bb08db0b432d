// What a parent can do from a desktop keyboard that a child's taps cannot:
// the shipped menus keep the language popup's button out of reach, so the
// desktop host opens the popup with a key instead.
#pragma once

namespace zeffolo {

// Opens the language popup when the main screen is running and takes
// touches (its intro is over, no scene change has begun) and no popup is
// open; true if it opened. On any other screen nothing happens.
bool openLanguagePopupOnMainScreen();

}  // namespace zeffolo
