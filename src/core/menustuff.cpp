/*
 * Gives every game menu the same music and sounds through one factory, and builds the two-answer
 * question on top of it.
 */
#include "core/menustuff.h"

#include "core/globals.h"

namespace core::menustuff {

tools::menu::menu setupmenu(bool mus) {
  return tools::menu::menu({
      .enable_music = mus,
      .music = "menu_music.ogg",
      .fade_music = true,
      .click_sound = "menu_move.ogg",
      .enter_sound = "menu_select.ogg",
      .escape_sound = "menu_back.ogg",
  });
}

int yes_no(const std::string& prompt, const std::string& option1, const std::string& option2,
           bool play_indication_sound) {
  // The cue starts before the question menu is built and run.
  if (play_indication_sound) core::globals::p().play_stationary("menu_question.ogg", false);
  auto question = setupmenu(false);
  question.add_item_tts(option1, "1");
  question.add_item_tts(option2, "2");
  const tools::menu::menu_item* answer = question.run(prompt);
  // Entry names "1" and "2" carry the answer; a null item (Escape) falls to 2.
  return answer && answer->name == "1" ? 1 : 2;
}

}  // namespace core::menustuff
