// The game's only way to the Java side: static operations, each of which
// looks its Java method up on every call and does nothing when the lookup
// fails (no Java VM, or a class or method the Java side lacks). Main thread
// only.
//
// Every call that would reach Java is also recorded as a "java" event with
// its class, method, signature and argument, so the desktop host and the
// headless events file show what the Java side would have been asked.
#pragma once

#include <string>

namespace zeffolo {

class demoClass {
 public:
  demoClass() = delete;

  // zeffolo.showMore / hideMore: the maker's cross-promotion button.
  static void QELPromotion_ShowMoreButton();
  static void QELPromotion_HideMoreButton();
  // zeffolo.mainScreenTrue when shown, else zeffolo.mainScreenFalse.
  static void QELPromotion_ShowHomeScreenPopup(bool shown);
  // Surface view: multitouchon / multitouchoff.
  static void setMultiTouchOn(bool on);
  // Activity base: showInterstitialAd.
  static void ShowFullScreenAd();
  // zeffolo.call_multilang with the number as decimal text.
  static void My_LanguageCodeIs(int languageNumber);
  // AndroidJNI.SaveImageAndroidJNI("Image_Save.png"): the picture saved under
  // that name in the writable folder. Without the Java side a message box
  // and the log tell the player where the picture is.
  static void Open_Share_Sheet();
  // Nothing to do in this build.
  static void Initialize_AdmobBanner();
  static void LoadQELPromotion();

  // The main screen's exit offer: zeffolo.getInstance, logged before with
  // "Open Web View......" and after with "Back Key Click".
  static void ShowExitOffer();

  // The device's language code from the utility class's getCurrentLanguage.
  // Without the Java side: the language part of LC_ALL, else LANG ("fr" of
  // "fr_FR.UTF-8"). Empty when neither says.
  static std::string getCurrentLanguage();
};

}  // namespace zeffolo
