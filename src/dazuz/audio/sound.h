// The playable sound every back-end provides. Only the operations' names are
// fixed: each back-end gives them its own parameters and results. Each must
// be one member function (not overloaded, not a template), so its name alone
// identifies it.
#pragma once

#include <type_traits>

namespace dazuz::audio {

template <class S>
concept Sound = requires {
  requires std::is_member_function_pointer_v<decltype(&S::load)>;
  requires std::is_member_function_pointer_v<decltype(&S::play)>;
  requires std::is_member_function_pointer_v<decltype(&S::pause)>;
  requires std::is_member_function_pointer_v<decltype(&S::resume)>;
  requires std::is_member_function_pointer_v<decltype(&S::get_source_object)>;
};

}  // namespace dazuz::audio
