// Layout factors of the design space, from the design size the launch fixed
// (My_ScreenSize): fx and fy stretch a picture drawn for 1024 x 768 to the
// design size, fm is their mean for things that keep their shape.
#pragma once

namespace zeffolo {

struct DesignFactors {
  float fx = 1.0f;
  float fy = 1.0f;
  float fm = 1.0f;
};

// Plain design values (all 1) before the launch has fixed a design size.
DesignFactors designFactors();

}  // namespace zeffolo
