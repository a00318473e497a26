// Stand-ins for the boxes, the clipboard and the browser: answers are queued,
// what was shown, copied or opened is recorded. install() puts them in place
// of the real ones; the destructor puts the real ones back.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "tools/boxes.h"

namespace testsupport {

class ScriptedBoxes : public tools::Boxes {
 public:
  struct Shown {
    std::string kind;  // "input" or "message"
    std::string title;
    std::string text;
  };
  // The next input box answers this (no value: cancelled). With nothing
  // queued an input box is cancelled.
  void answer(std::optional<std::string> a) { answers.push_back(std::move(a)); }

  std::optional<std::string> input(const std::string& title, const std::string& text) override;
  void message(const std::string& title, const std::string& text) override;
  std::optional<std::string> unavailable() override { return cause; }

  // Set: the boxes cannot be shown, for this reason.
  std::optional<std::string> cause;
  std::deque<std::optional<std::string>> answers;
  std::vector<Shown> shown;
};

class RecordingClipboard : public platform::desktop::Clipboard {
 public:
  bool set_text(const std::string& t) override {
    text = t;
    return true;
  }
  std::string get_text() override { return text; }
  std::string text;
};

class RecordingBrowser : public platform::desktop::Browser {
 public:
  bool open_url(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

// All three installed for the life of the object.
struct ScriptedDesktop {
  ScriptedDesktop();
  ~ScriptedDesktop();
  ScriptedDesktop(const ScriptedDesktop&) = delete;
  ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

  std::shared_ptr<ScriptedBoxes> boxes = std::make_shared<ScriptedBoxes>();
  std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
  std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
};

}  // namespace testsupport
