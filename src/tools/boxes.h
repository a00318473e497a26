// The modal message and input boxes behind tools::InputBox and
// tools::MessageBox: one small interface, the GUI toolkit's boxes by default,
// a scripted stand-in in tests.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tools {

class Boxes {
 public:
  virtual ~Boxes() = default;
  // The confirmed text (possibly empty), or no value when cancelled/closed.
  virtual std::optional<std::string> input(const std::string& title, const std::string& text) = 0;
  // Returns once the user has closed the box.
  virtual void message(const std::string& title, const std::string& text) = 0;
  // Why no box can be shown here, in a few words; no value when they can.
  virtual std::optional<std::string> unavailable() { return std::nullopt; }
};

// The process-wide boxes. The toolkit's are made on first use; setting
// nullptr puts them back.
Boxes& boxes();
void set_boxes(std::shared_ptr<Boxes> b);

// Whether the process-wide boxes can be shown (the toolkit's: whether its
// module is there and its display answers; the module is loaded and the
// toolkit started with the first box). When they cannot and `cause` is
// given, it receives why.
//
// The toolkit's boxes end the program where they cannot do their work: when
// the toolkit cannot start at the first box, with status 1 after
// no_boxes_line on the standard error stream (a box nobody saw must not pass
// for one the player cancelled); and when the program was asked to end
// (platform::end_requested) before or while a box was shown, with status 0,
// the box closed as if cancelled.
bool toolkit_available(std::string* cause = nullptr);
// The one line that says why no box can be shown.
std::string no_boxes_line(const std::string& cause);
// Whether the toolkit has started (a box was shown), for tests and benchmarks.
bool toolkit_started();
// Shuts the toolkit down (it may start again on the next box).
void toolkit_shutdown();
// The toolkit module the boxes load from now on (empty: the default, beside
// the program or where the build put it). For tests.
void set_toolkit_module(const std::string& path);

}  // namespace tools
