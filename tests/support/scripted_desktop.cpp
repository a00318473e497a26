#include "support/scripted_desktop.h"

namespace testsupport {

std::optional<std::string> ScriptedBoxes::input(const std::string& title, const std::string& text) {
  // Every box is recorded, even a cancelled one, and answers are taken from the front of the queue
  // in the order given.
  shown.push_back({"input", title, text});
  if (answers.empty()) return std::nullopt;
  auto a = std::move(answers.front());
  answers.pop_front();
  return a;
}

void ScriptedBoxes::message(const std::string& title, const std::string& text) {
  shown.push_back({"message", title, text});
}

ScriptedDesktop::ScriptedDesktop() {
  tools::set_boxes(boxes);
  platform::desktop::set_clipboard(clipboard);
  platform::desktop::set_browser(browser);
}

ScriptedDesktop::~ScriptedDesktop() {
  tools::set_boxes(nullptr);
  platform::desktop::reset_desktop();
}

}  // namespace testsupport
