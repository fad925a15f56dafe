#pragma once
// Pieces shared by the builders of the persistent interface: screen roots, centred panels
// with a title band and a close button, the slash that marks a switched-off icon, and the
// screens' builders themselves. Internal to game/scenes.
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {
class Button;
class Material;
class Node;
class Text;
}  // namespace engine
class CoinShop;
class Fps;
class HomeViewController;
class LoadingViewController;
class PausePanel;
class SettingPanel;
class ShopFrame;
class Toast;
class TutorialPanel;

namespace game::parts {

// A full-screen screen root under `canvas`, hidden until the director shows it, that traces
// its showing and hiding.
engine::Node* ScreenRoot(engine::Node* canvas, std::string name);
// The same with a veil that dims what lies behind and takes the touches meant for it, and
// the fade-in of the veil on every showing.
engine::Node* OverlayRoot(engine::Node* canvas, std::string name);

// A centred card of `size` under `overlay`, named "Panel", with a title band showing `title`;
// it pops in on every showing of the overlay.
engine::Node* Card(engine::Node* overlay, glm::vec2 size, std::string_view title);
// The round close button at a card's top-right corner, named "Close".
engine::Button* CloseButton(engine::Node* card);
// A diagonal bar across an icon: the "off" mark of a switch.
void Slash(engine::Node* parent, float length, const glm::vec4& color);
// A coin glyph and a balance label side by side; returns the label.
engine::Text* CoinBalance(engine::Node* parent, std::string name, glm::vec2 anchor, glm::vec2 position);

// ---- screens ----
HomeViewController* BuildHome(engine::Node* canvas, const std::string& storePackageId);
LoadingViewController* BuildLoading(engine::Node* canvas);
ShopFrame* BuildCharacterShop(engine::Node* canvas);
// The shop's 3D row of looks, filmed into the shop's page window; `defaultBall` is the
// material of the plain ball (the director's, so the shop shows the colour the game uses).
void BuildShopStage(ShopFrame& shop, const std::shared_ptr<engine::Material>& defaultBall);
CoinShop* BuildCoinShop(engine::Node* canvas);
SettingPanel* BuildSettings(engine::Node* canvas);
PausePanel* BuildPause(engine::Node* canvas);
TutorialPanel* BuildTutorial(engine::Node* canvas);
Toast* BuildToast(engine::Node* canvas);
// The frame-rate text, top centre inside the safe area.
Fps* BuildFps(engine::Node* canvas);

}  // namespace game::parts
