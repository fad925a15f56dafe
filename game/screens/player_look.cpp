/*
 * Maps the selected character to a trail colour and writes it into the shared materials. Character
 * 0 also recolours the ball, with the same random palette entry.
 */
#include "game/screens/player_look.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/ball/character_models.h"

namespace {

constexpr const char* kTrailColorProperty = "_EmissionColor";

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

void PlayerLook::SetPlayerColor() {
  const int selected = CharacterModels::Selected();
  // Checked before any indexing: the highest fixed index below is 10, hence 11 entries. A shorter
  // palette leaves both materials unchanged.
  if (playerColor.size() < kMinPaletteSize) {
    engine::log::Error("player look: the palette has {} colours, it needs at least {}", playerColor.size(),
                       kMinPaletteSize);
    return;
  }
  auto trail = [this](const glm::vec4& c) {
    if (playerTrailMat) playerTrailMat->SetColor(kTrailColorProperty, c);
  };
  switch (selected) {
    case 0: {
      const int k = engine::Random::Range(0, static_cast<int>(playerColor.size()));
      const glm::vec4 c = playerColor[static_cast<std::size_t>(k)];
      if (playerMat) playerMat->SetColor(c);
      trail(c);
      break;
    }
    // From here on only the trail changes; playerMat keeps whatever colour it last had.
    case 1: trail(playerColor[10]); break;
    case 2: trail(playerColor[9]); break;
    case 3:
    case 5:
    case 8: trail(playerColor[4]); break;
    case 4: trail(kWhite); break;
    case 6: trail(kBlack); break;
    case 7: trail(kRed); break;
    case 9:
    case 10: trail(playerColor[0]); break;
    // The crystal came after the palette was laid out: its trail takes its own colour.
    case 11: trail(CharacterModels::SignatureColors()[11]); break;
    // An index without a case keeps the trail's previous colour.
    default: break;
  }
}
