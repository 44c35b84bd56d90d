// A presenter attached to the game from outside: it shows the frame in a way
// of its own and may drive the game between frames. The browser page overlay
// is one (web/web_dom_overlay.h); tests attach others to record what a frame
// shows.
//
// The engine calls it at three fixed points of every frame, and draws the
// renderer's six screens through it when it offers screens of its own. It
// drives the game only through the game's public moves.
#pragma once

#include "render/screens.h"

namespace nuriham {

class ChoiceGame;

class FramePresenter {
 public:
  virtual ~FramePresenter() = default;

  // The screens that show the menu, guide, toast, summaries and heads-up bar,
  // or null to leave them to the game's renderer.
  virtual Screens* screens() { return nullptr; }
  // First in each frame's update, before the feedback countdown.
  virtual void before_update(ChoiceGame& /*game*/) {}
  // First in each frame's drawing.
  virtual void before_draw(const ChoiceGame& /*game*/) {}
  // Once the frame has been drawn and presented.
  virtual void after_draw(const ChoiceGame& /*game*/) {}
};

}  // namespace nuriham
