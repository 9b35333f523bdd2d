#pragma once
// Album art: a square PNG drawn from the album's art key (a two-colour
// gradient with rings), so each album has its own picture at any size.

#include <string>
#include <string_view>

namespace LocalService {

// PNG bytes of a `pixels` x `pixels` image (1 to ArtMaxPixels). Throws
// std::runtime_error when encoding fails.
std::string RenderAlbumArt(std::string_view artKey, int pixels);

}  // namespace LocalService
