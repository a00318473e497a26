// The pool of positioned sounds every back-end provides. As with Sound, only
// the operations' names are fixed; each must be one member function.
#pragma once

#include <type_traits>

namespace dazuz::audio {

template <class P>
concept SoundPool = requires {
  requires std::is_member_function_pointer_v<decltype(&P::play_stationary)>;
  requires std::is_member_function_pointer_v<decltype(&P::play_1d)>;
  requires std::is_member_function_pointer_v<decltype(&P::play_2d)>;
  requires std::is_member_function_pointer_v<decltype(&P::play_3d)>;
  requires std::is_member_function_pointer_v<decltype(&P::update_listener_1d)>;
  requires std::is_member_function_pointer_v<decltype(&P::update_listener_2d)>;
  requires std::is_member_function_pointer_v<decltype(&P::update_listener_3d)>;
  requires std::is_member_function_pointer_v<decltype(&P::update_audio_system)>;
  requires std::is_member_function_pointer_v<decltype(&P::get_source_object)>;
};

}  // namespace dazuz::audio
