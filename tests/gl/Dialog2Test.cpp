// The JPEG quality prompt, answered the way a person would: Ok, or the window system's
// close button, with the preset or an edited number.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/Dialog2.h"

namespace {

struct Answer {
  const char* typed;  // nullptr: leave the preset text
  bool closeWindow;   // the window system's close request instead of Ok
};

Fl_Window* promptWindow() {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
    if (w->label() && std::strcmp(w->label(), "Enter JPEG quality setting") == 0) return w;
  }
  return nullptr;
}

template <typename Widget>
Widget* childOf(Fl_Window* window) {
  for (int i = 0; i < window->children(); ++i) {
    if (Widget* widget = dynamic_cast<Widget*>(window->child(i))) return widget;
  }
  return nullptr;
}

struct PromptState {
  Answer answer;
  std::string presetText;
  bool answered = false;
};

// Polls until the prompt is shown, then answers it.
void answerPrompt(void* data) {
  PromptState* state = static_cast<PromptState*>(data);
  Fl_Window* window = promptWindow();
  if (!window || !window->shown()) {
    Fl::repeat_timeout(0.02, answerPrompt, data);
    return;
  }
  Fl_Int_Input* input = childOf<Fl_Int_Input>(window);
  state->presetText = input ? input->value() : "";
  if (input && state->answer.typed) input->value(state->answer.typed);
  if (state->answer.closeWindow) {
    Fl::handle(FL_CLOSE, window);
  } else {
    childOf<Fl_Button>(window)->do_callback();
  }
  state->answered = true;
}

// In the program the redraw timer ticks all along, so the prompt's event wait always
// returns soon after an answer; this stands in for it.
void keepWaking(void*) { Fl::repeat_timeout(0.01, keepWaking); }

int ask(const Answer& answer, PromptState& state) {
  state.answer = answer;
  Fl::add_timeout(0.02, answerPrompt, &state);
  Fl::add_timeout(0.01, keepWaking);
  Dialog2 prompt;
  const int quality = prompt.AskQuality();
  Fl::remove_timeout(keepWaking);
  return quality;
}

}  // namespace

TEST(Dialog2Test, OkOrTheCloseButtonReturnsTheNumberInTheField) {
  struct Case {
    Answer answer;
    int expected;
  };
  for (const Case& c : {Case{{nullptr, false}, 95}, Case{{"42", false}, 42},
                        Case{{nullptr, true}, 95}, Case{{"7", true}, 7}, Case{{"", true}, 0}}) {
    SCOPED_TRACE(std::string(c.answer.typed ? c.answer.typed : "preset") +
                 (c.answer.closeWindow ? ", closed" : ", Ok"));
    PromptState state;
    EXPECT_EQ(ask(c.answer, state), c.expected);
    EXPECT_TRUE(state.answered);
    EXPECT_EQ(state.presetText, "95");
    EXPECT_EQ(promptWindow(), nullptr) << "the prompt is gone once answered";
  }
}
