// The files a colour balloon is made of. With colour-blind-safe balloons on,
// each colour also wears a pattern of its own: a skeleton and pictures with
// names of their own but the same bones, outline and size, so hit boxes do
// not change. Every balloon is built through balloonFiles, so the skeleton
// cache keeps one entry per atlas file, plain or patterned.
#pragma once

#include <string>

namespace zeffolo {

// A name pattern with its "%d" filled in: withNumber("Normal_%d.json", 3).
// The patterns stay whole literals so the asset manifest check can read them.
std::string withNumber(std::string pattern, int n);

struct BalloonFiles {
  std::string json;        // skeleton
  std::string atlas;       // its atlas, the skeleton cache's key
  std::string page;        // the atlas's picture
  std::string popPicture;  // the pieces of its pop
};

// Colour balloon n (1-8; anything else is taken as the nearest of them),
// plain or patterned.
BalloonFiles balloonFiles(int n, bool patterned);
// As the stored setting says.
BalloonFiles balloonFiles(int n);

// The stored choice of colour-blind-safe balloons (off unless a parent
// turned it on).
bool colourBlindBalloons();

// The English voice that names balloon n's colour ("RED.mp3").
std::string colourWordSound(int n);

}  // namespace zeffolo
