/*
 * Draws a share request as a card built from SystemSheets parts: title, optional picture, text and
 * three buttons. DoShare sizes the card first, then lays it out downwards from the top edge while
 * the buttons hang from the bottom edge, so leaving the picture out only shortens the middle. The
 * buttons' callbacks outlive the call and work from copies of the request's strings.
 */
#include "platform/share_sheet_desktop.h"

#include <algorithm>
#include <memory>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/pixel_image.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "platform/display.h"
#include "platform/system_sheets.h"
#include "platform/url.h"

namespace platform {
namespace {

namespace colors = sheet_colors;
using S = SystemSheets;

// Card height is the sum of the bands: 170 + 560 + 20 + 230 + 310 = 1290 with a picture, 170 + 230
// + 310 = 710 without.
constexpr float kCardWidth = 900.0f;
constexpr float kHeader = 170.0f;
constexpr float kThumbnailHeight = 560.0f;
constexpr float kGap = 20.0f;
constexpr float kTextHeight = 230.0f;
constexpr float kFooter = 310.0f;
constexpr glm::vec2 kButton{380.0f, S::kButtonHeight};

// The picture, shrunk so a full-screen capture does not cost a full-size texture.
constexpr int kThumbnailMaxSide = 512;

// Keeps one pixel out of every step x step block, with no averaging. The step is the longest side
// divided by 512, rounded up: 1080 x 1920 gives step 4 and a 270 x 480 result, while a longest
// side of 512 or less gives step 1 and a plain copy. Rounding the output size down keeps x * step
// and y * step inside the source.
engine::PixelImage Shrink(const engine::PixelImage& image) {
  const int step =
      std::max(1, (std::max(image.width, image.height) + kThumbnailMaxSide - 1) / kThumbnailMaxSide);
  if (step == 1) return image;
  engine::PixelImage out;
  out.width = image.width / step;
  out.height = image.height / step;
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const glm::u8vec4 p = image.At(x * step, y * step);
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4;
      out.rgba[i] = p.r;
      out.rgba[i + 1] = p.g;
      out.rgba[i + 2] = p.b;
      // The shrunk picture is made opaque, whatever alpha the source had.
      out.rgba[i + 3] = 255;
    }
  return out;
}

}  // namespace

void ShareSheetDesktop::DoShare(const ShareRequest& request) {
  const std::string picture = request.files.empty() ? std::string() : request.files.front();
  const bool withPicture = !picture.empty();
  const glm::vec2 size{kCardWidth,
                       kHeader + (withPicture ? kThumbnailHeight + kGap : 0.0f) + kTextHeight + kFooter};
  // The empty callback means the back key just closes the sheet. A share sheet that is still open
  // is replaced, since Open removes one of the same name.
  engine::Node* card = S::Open(kSheet, size, {});
  if (!card) {
    engine::log::Info("share sheet: no screen to show it on; would share \"{}\" with {} file(s)",
                      request.text, request.files.size());
    return;
  }
  const std::string title = !request.title.empty()     ? request.title
                            : !request.subject.empty() ? request.subject
                                                       : "Share";
  S::Label(card, "Title", title, S::kTitleSize, {0.5f, 1.0f}, {0.0f, -kHeader * 0.5f},
           {kCardWidth - 80.0f, 110.0f});
  // Distance from the card's top edge, negative going down. The text centre lands at -170 - 115 =
  // -285 without a picture, or at -750 - 115 = -865 below one.
  float top = -kHeader;
  if (withPicture) {
    AddThumbnail(card, picture, top);
    top -= kThumbnailHeight + kGap;
  }
  engine::Text* text = S::Label(card, "Text", request.text, S::kSmallSize, {0.5f, 1.0f},
                                {0.0f, top - kTextHeight * 0.5f}, {kCardWidth - 100.0f, kTextHeight});
  text->SetWrap(true);

  // Copied because the button may be pressed long after the caller's request has changed or gone.
  const std::string body = request.text;
  // Measured from the bottom edge: the upper buttons span 180 to 300 and Close spans 40 to 160,
  // all within the 310 footer. Centres at -200 and 200 with a width of 380 leave a gap of 20
  // between the upper two.
  S::Button(card, "CopyText", "Copy text", {0.5f, 0.0f}, {-200.0f, 240.0f}, kButton, colors::kAccent,
            [body] { CopyText(body); });
  engine::Button* open = S::Button(card, "OpenPicture", "Open picture", {0.5f, 0.0f}, {200.0f, 240.0f},
                                   kButton, colors::kAccent, [picture] { OpenPicture(picture); });
  if (!withPicture) open->node()->SetActive(false);
  S::Button(card, "Close", "Close", {0.5f, 0.0f}, {0.0f, 100.0f}, kButton, colors::kPlain,
            [card] { S::Close(card); });
}

// Fits the picture to a fixed height and derives the width from its aspect: 270 x 480 pixels give
// 0.5625 * 560 = 315 units. If the PNG cannot be read nothing is added, and the space DoShare
// reserved stays blank, so the rest of the layout does not move.
void ShareSheetDesktop::AddThumbnail(engine::Node* card, const std::string& path, float top) {
  engine::PixelImage image;
  if (!engine::ReadPng(path, image)) return;
  engine::PixelImage small = Shrink(image);
  const float aspect = static_cast<float>(small.width) / static_cast<float>(std::max(1, small.height));
  const glm::vec2 size{kThumbnailHeight * aspect, kThumbnailHeight};
  // The extra 16 units show as a border of 8 on each side of the picture.
  engine::Node* frame = S::Box(card, "Thumbnail", {0.5f, 1.0f}, {0.0f, top - kThumbnailHeight * 0.5f},
                               size + glm::vec2(16.0f), colors::kPlain);
  // Moving the pixels avoids a second copy; small.rgba must not be read after this.
  auto texture =
      std::make_shared<engine::Texture>("ShareThumbnail", small.width, small.height, std::move(small.rgba));
  engine::Node* picture = S::Box(frame, "Picture", {0.5f, 0.5f}, {0.0f, 0.0f}, size, colors::kWhite);
  // Box supplies a sliced rounded sprite. The photo replaces it and needs the Simple type, as
  // slicing would stretch its middle differently from its edges.
  auto* shown = picture->GetComponent<engine::UiImage>();
  shown->SetSprite(std::move(texture));
  shown->SetType(engine::UiImage::Type::Simple);
}

void ShareSheetDesktop::CopyText(const std::string& text) {
  // Without SDL's video subsystem there is no clipboard to write to, so the text goes to the log
  // instead.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    engine::log::Info("share sheet: no clipboard in this run; the text was \"{}\"", text);
    return;
  }
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    engine::log::Warn("share sheet: SDL_SetClipboardText failed: {}", SDL_GetError());
    return;
  }
  engine::log::Info("share sheet: text copied to the clipboard");
}

void ShareSheetDesktop::OpenPicture(const std::string& path) {
  // The link is built from the path with every byte escaped and goes to SDL's opener, never
  // through a shell.
  OpenUrl(FileUrl(path));
}

}  // namespace platform
